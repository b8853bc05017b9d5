// A long operation's progress as a record that a derived reporter passes on (to a gauge, a
// notification): begin, restart, advance with the fraction done, end. The receiver sets the
// record's cancel flag when the user interrupts.
#pragma once

#include <windows.h>

enum {
    ZVPROGRESS_BEGIN = 1,
    ZVPROGRESS_RESTART = 2,
    ZVPROGRESS_ADVANCE = 3,
    ZVPROGRESS_END = 4
};

// Record flags.
#define ZVPF_NOINTERRUPT 0x0001   // the operation cannot be interrupted

struct ZVPROGRESS
{
    short kind;           // ZVPROGRESS_...
    short flags;
    LONG reserved[3];
    double fraction;      // 0 to 1 (advance)
    LPCSTR title;
    LPCSTR description;
    HWND owner;
    LONG cancel;          // set to 1 by the receiver
};

class ZVProgressReporter
{
public:
    // The title is copied; a NULL owner means the caller's main window.
    ZVProgressReporter(LPCSTR title, HWND owner = NULL, BOOL interruptible = TRUE);
    // A derived reporter ends a report still running in its own destructor.
    virtual ~ZVProgressReporter() = default;

    // Each passes the record on; FALSE once the receiver has set the cancel flag (never for a
    // reporter that cannot be interrupted). Advance and Restart begin first when needed.
    BOOL Begin();
    BOOL Restart();
    BOOL Advance(double fraction);
    void End();

    void SetDescription(LPCSTR description);
    BOOL IsRunning() const { return m_running; }
    BOOL IsCancelled() const { return m_record.cancel != 0 && !(m_record.flags & ZVPF_NOINTERRUPT); }
    const ZVPROGRESS& GetRecord() const { return m_record; }

protected:
    virtual void Report(ZVPROGRESS& record) = 0;

private:
    BOOL Send(short kind);

    ZVPROGRESS m_record;
    char m_title[128];
    char m_description[260];
    BOOL m_running;

    ZVProgressReporter(const ZVProgressReporter&) = delete;
    ZVProgressReporter& operator=(const ZVProgressReporter&) = delete;
};
