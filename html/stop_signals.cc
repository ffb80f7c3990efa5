#include "html/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace html {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

void OnStop(int signal) {
  if (stop_signal != 0) {
    std::signal(signal, SIG_DFL);
    raise(signal);
  }
  stop_signal = signal;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;  // the run goes on to its next page, where it stops
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int StopSignal() {
  return stop_signal;
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  raise(signal);
  std::abort();  // not reached: the default action of each ends the program
}

}  // namespace html
