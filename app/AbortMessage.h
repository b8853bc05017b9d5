// What the user-interruption test does with each message it takes off the queue.
#pragma once

#include <windows.h>

enum AbortMessageAction {
    ABORT_INTERRUPT,  // the user interrupts: the message is dropped and the abort dialog runs
    ABORT_DISPATCH,   // translated and dispatched
    ABORT_DROP        // dropped
};

// Mouse moves, button releases and characters are dropped only while a map view is active.
AbortMessageAction ClassifyAbortMessage(const MSG& msg, BOOL plotViewActive);
