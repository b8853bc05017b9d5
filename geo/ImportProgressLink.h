// The carrier of one import's progress: the status-bar gauge of the current filter run and the
// progress callback the filter had put into its table, which the proxy stands in for.
#pragma once
#include <afx.h>
#include "libs/zviload/ImportProtocol.h"

// A status-bar gauge as the import drives it; the shell supplies the real one.
class ImportGauge
{
public:
    virtual ~ImportGauge() = default;
    // FALSE when the user asked to stop.
    virtual BOOL SetFraction(double fraction) = 0;
    virtual void SetCaption(const char* caption) = 0;
};

// Opens a gauge with the caption; NULL when there is no status bar to show it in.
typedef ImportGauge* (*ImportGaugeFactory)(const char* caption);
void SetImportGaugeFactory(ImportGaugeFactory factory);
ImportGauge* OpenImportGauge(const char* caption);

// The gauge caption printf(format, the path's file name).
CString ImportGaugeCaption(const char* format, const char* path);

class ImportProgressLink
{
public:
    ImportProgressLink() : m_filterProgress(NULL), m_gauge(NULL) {}
    virtual ~ImportProgressLink() { CloseGauge(); }

    ImportGauge* GetGauge() const { return m_gauge; }
    // The link owns the gauge it is given.
    void SetGauge(ImportGauge* gauge)
    {
        CloseGauge();
        m_gauge = gauge;
    }
    void CloseGauge()
    {
        delete m_gauge;
        m_gauge = NULL;
    }
    void SetCaption(const char* caption)
    {
        if (m_gauge)
            m_gauge->SetCaption(caption);
    }

    // The filter's own callback of slot 0x38, saved when the proxy is put in its place.
    int (*m_filterProgress)(uint32_t value, void* context, int kind, ImportProgressRecord* record);

private:
    ImportGauge* m_gauge;

    ImportProgressLink(const ImportProgressLink&) = delete;
    ImportProgressLink& operator=(const ImportProgressLink&) = delete;
};

// Saves the table's progress callback in the link and puts the proxy in its place, with the
// link as the table's user value.
void InstallImportProgressProxy(ImportFilterTable* table, ImportProgressLink* link);
// Slot 0x38: kind 0 moves the link's gauge and answers the user's stop in the record; other
// kinds go to the filter's own callback.
int ImportProgressProxy(uint32_t value, void* context, int kind, ImportProgressRecord* record);
