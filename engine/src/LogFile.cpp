// The log's blocks: filled under the log's lock, handed to the writing thread whole, written with
// pwrite at offsets fixed when handed over, so the thread, a direct write and a signal handler
// never disagree on where a byte goes.
#include "LogFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

namespace df {

LogFile::LogFile()
    : m_blocks(),
      m_fd(-1),
      m_filling(0),
      m_filled(0),
      m_offset(0),
      m_flight{-1, 0, 0, 0},
      m_in_flight(false),
      m_flight_mutex(),
      m_flight_changed(),
      m_stop(false),
      m_writer(),
      m_writer_pid(0) {}

LogFile::~LogFile() {
  writeAll();
  if (m_writer == nullptr) return;
  if (m_writer_pid != getpid()) {
    // A forked child's copy of a thread that runs only in the parent: nothing to join or free.
    static_cast<void>(m_writer.release());
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_flight_mutex);
    m_stop = true;
  }
  m_flight_changed.notify_all();
  m_writer->join();
}

// The counters are atomics only so a signal handler reads whole values; the log's lock orders
// every other access, so they are read and written relaxed, with no locked instructions.
void LogFile::attach(int fd) {
  m_fd.store(fd, std::memory_order_relaxed);
  m_filled.store(0, std::memory_order_relaxed);
  m_offset.store(0, std::memory_order_relaxed);
}

int LogFile::fd() const { return m_fd.load(std::memory_order_relaxed); }

// Writes everything, retrying short writes; a failing file (a full disk) drops the bytes. A file
// that has no offsets (a pipe, a terminal) takes plain writes, in order.
void LogFile::writeAt(int fd, const char* data, size_t size, long long offset) {
  size_t done = 0;
  bool seekable = true;
  while (done < size) {
    const ssize_t n = seekable ? ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset) + done)
                               : ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == ESPIPE && seekable) {
      seekable = false;
      continue;
    }
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool LogFile::writerUsable() {
  if (m_writer != nullptr) return m_writer_pid == getpid();
  try {
    m_writer = std::make_unique<std::thread>(&LogFile::writeLoop, this);
  } catch (const std::system_error&) {
    return false;  // no thread: blocks are written at once
  }
  m_writer_pid = getpid();
  return true;
}

void LogFile::waitForFlight() {
  if (!m_in_flight) return;
  if (m_writer != nullptr && m_writer_pid == getpid()) {
    std::unique_lock<std::mutex> lock(m_flight_mutex);
    m_flight_changed.wait(lock, [this] { return !m_in_flight; });
    return;
  }
  // Forked while the parent's thread had a block: write it here, the thread is not.
  writeAt(m_flight.fd, m_blocks[static_cast<size_t>(m_flight.block)].data(), m_flight.size, m_flight.offset);
  m_in_flight = false;
}

void LogFile::handOff() {
  waitForFlight();
  const size_t filled = m_filled.load(std::memory_order_relaxed);
  if (filled == 0) return;
  const int block = m_filling.load(std::memory_order_relaxed);
  const long long offset = m_offset.load(std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(m_flight_mutex);
    m_flight = Flight{fd(), block, filled, offset};
    m_in_flight = true;
  }
  m_flight_changed.notify_all();
  m_offset.store(offset + static_cast<long long>(filled), std::memory_order_relaxed);
  m_filled.store(0, std::memory_order_relaxed);
  m_filling.store(1 - block, std::memory_order_relaxed);
}

void LogFile::writeLoop() {
  std::unique_lock<std::mutex> lock(m_flight_mutex);
  for (;;) {
    m_flight_changed.wait(lock, [this] { return m_in_flight || m_stop; });
    if (!m_in_flight) return;
    const Flight flight = m_flight;
    lock.unlock();
    writeAt(flight.fd, m_blocks[static_cast<size_t>(flight.block)].data(), flight.size, flight.offset);
    lock.lock();
    m_in_flight = false;
    m_flight_changed.notify_all();
  }
}

char* LogFile::room(size_t size, bool in_background) {
  if (m_filled.load(std::memory_order_relaxed) + size > BLOCK_SIZE) {
    if (in_background && writerUsable()) {
      handOff();
    } else {
      writeAll();
    }
  }
  return m_blocks[static_cast<size_t>(m_filling.load(std::memory_order_relaxed))].data() +
         m_filled.load(std::memory_order_relaxed);
}

void LogFile::commit(size_t size) {
  m_filled.store(m_filled.load(std::memory_order_relaxed) + size, std::memory_order_relaxed);
}

void LogFile::append(const char* data, size_t size, bool in_background) {
  if (size > BLOCK_SIZE) {
    // Larger than a block: everything before it, then it, straight to the file.
    writeAll();
    const long long offset = m_offset.load(std::memory_order_relaxed);
    if (fd() >= 0) writeAt(fd(), data, size, offset);
    m_offset.store(offset + static_cast<long long>(size), std::memory_order_relaxed);
    return;
  }
  std::memcpy(room(size, in_background), data, size);
  commit(size);
}

void LogFile::writeAll() {
  waitForFlight();
  const size_t filled = m_filled.load(std::memory_order_relaxed);
  const long long offset = m_offset.load(std::memory_order_relaxed);
  if (fd() >= 0 && filled > 0) {
    writeAt(fd(), m_blocks[static_cast<size_t>(m_filling.load(std::memory_order_relaxed))].data(), filled, offset);
  }
  m_offset.store(offset + static_cast<long long>(filled), std::memory_order_relaxed);
  m_filled.store(0, std::memory_order_relaxed);
}

void LogFile::writeFromSignal() const {
  if (m_in_flight) {
    const Flight flight = m_flight;
    if (flight.fd >= 0 && flight.size <= BLOCK_SIZE && (flight.block == 0 || flight.block == 1)) {
      writeAt(flight.fd, m_blocks[static_cast<size_t>(flight.block)].data(), flight.size, flight.offset);
    }
  }
  const int file = fd();
  const int block = m_filling.load(std::memory_order_relaxed);
  const size_t filled = m_filled.load(std::memory_order_relaxed);
  if (file >= 0 && filled <= BLOCK_SIZE && (block == 0 || block == 1)) {
    writeAt(file, m_blocks[static_cast<size_t>(block)].data(), filled, m_offset.load(std::memory_order_relaxed));
  }
}

}  // namespace df
