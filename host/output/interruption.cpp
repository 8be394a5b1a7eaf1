// SPDX-License-Identifier: MIT
#include "host/output/interruption.h"

#include <signal.h>

#include <csignal>
#include <cstring>
#include <string>

#include "host/text/failure.h"

namespace host {

namespace {

// Written by the signal handler, read by the thread that renders.
volatile std::sig_atomic_t firstSignal = 0;

void noteSignal(int number)
{
    if (firstSignal == 0) firstSignal = number;
}

}  // namespace

void stopOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked open or write returns and sees the signal
    for (int number : {SIGHUP, SIGINT, SIGPIPE, SIGQUIT, SIGTERM}) sigaction(number, &action, nullptr);
}

int arrivedSignal() { return firstSignal; }

void throwIfInterrupted()
{
    const int number = firstSignal;
    if (number == 0) return;
    throw Failure(128 + number, std::string("interrupted by SIG") + sigabbrev_np(number));
}

}  // namespace host
