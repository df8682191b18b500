// Whether this build can start threads of its own: the browser build without pthreads cannot,
// and there the work a thread would take (writing the log, the trace) is done where it is handed.
#ifndef DF_THREADS_H
#define DF_THREADS_H

namespace df {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool THREADS_AVAILABLE = false;
#else
constexpr bool THREADS_AVAILABLE = true;
#endif

}  // namespace df

#endif
