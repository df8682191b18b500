// pounce-sim gathers its log lines instead of flushing each one; these handlers write out
// what was gathered when a fatal signal ends the run, then let the signal take its course.
#ifndef POUNCE_SIM_CRASH_FLUSH_H
#define POUNCE_SIM_CRASH_FLUSH_H

namespace sim {

// Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT and
// SIGHUP; each writes out the log once and then ends the process as the signal would have.
void installCrashFlush();

}  // namespace sim

#endif
