// The import's progress gauge and the filter's progress callback.
#include "ImportProgressLink.h"
#include "ImportContext.h"
#include "core/services/utility.h"
#include <cstring>

namespace {

// Puts a proxy into a filter's table that shows kind 0 reports on the gauge and passes other kinds
// to the callback saved in the link, which it finds again through the table's user value.
ImportGaugeFactory s_gaugeFactory = NULL;

} // namespace

void SetImportGaugeFactory(ImportGaugeFactory factory)
{
    s_gaugeFactory = factory;
}

ImportGauge* OpenImportGauge(const char* caption)
{
    return s_gaugeFactory ? s_gaugeFactory(caption) : NULL;
}

CString ImportGaugeCaption(const char* format, const char* path)
{
    CString caption;
    caption.Format(format, GetFileNamePart(path ? path : ""));
    return caption;
}

void InstallImportProgressProxy(ImportFilterTable* table, ImportProgressLink* link)
{
    // Must run before the next line overwrites the slot, and once per table: a second run would
    // save the proxy as its own target.
    link->m_filterProgress = table->progress;
    table->progress = ImportProgressProxy;
    table->userValue = link;
}

int ImportProgressProxy(uint32_t value, void* context, int kind, ImportProgressRecord* record)
{
    ImportContext* import = (ImportContext*)context;
    ImportProgressLink* link = import ? (ImportProgressLink*)import->table.userValue : NULL;
    if (!link)
        return 0;
    if (kind != 0)
        return link->m_filterProgress ? link->m_filterProgress(value, context, kind, record) : 0;
    // Without a gauge or a record, nothing is drawn and no stop is requested.
    if (link->GetGauge() && record)
        record->abort = link->GetGauge()->SetFraction(record->fraction) ? 0 : 1;
    return 0;
}
