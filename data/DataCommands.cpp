// The data commands of the map window.
#include "DataCommands.h"

#include "BrowseDatabaseDlg.h"
#include "DataReport.h"
#include "DatabaseTables.h"
#include "DefineRegionsDlg.h"
#include "DistanceOfTravelDlg.h"
#include "ObjectDataBar.h"
#include "QueryDlg.h"
#include "QueryWithinRange.h"
#include "RegionRecordsDlg.h"
#include "RegionSet.h"
#include "SqlDlg.h"

#include "core/objects/DisplayObject.h"

#include "document/CurrentDoc.h"
#include "document/DisplayList.h"
#include "document/Layer.h"
#include "document/PlotDoc.h"
#include "document/ThematicBlock.h"

namespace {

// Carries out the data commands of the map window and tells which are enabled or checked.
// RunDataCommand hands an ID to its report, dialog or query, while IsDataCommandEnabled and
// IsDataCommandChecked only read the state of the document. The small helpers look up the current
// document and layer anew on each call, so nothing is remembered between commands. Each helper
// copes with a missing document or layer.
PlotLayer* CurrentLayer()
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    return doc ? doc->m_layers.m_pCurrent : NULL;
}

// Needs both the data-access layer and a nonzero first handle, the same conditions under which
// BrowseDatabaseRecords opens its dialog.
BOOL CurrentLayerHasConnection()
{
    PlotLayer* layer = CurrentLayer();
    return GetDataAccessTable() != NULL && layer != NULL && layer->m_dbHandles[0] != 0;
}

// Some object of the current layer can carry a PID.
BOOL CurrentLayerHasIdObjects()
{
    PlotLayer* layer = CurrentLayer();
    DisplayList* objects = layer ? layer->GetObjectList() : NULL;
    return objects && objects->HasIDCapableObjects();
}

// The current layer's one selected object is a boundary object.
BOOL CurrentLayerHasOneSelectedBoundary()
{
    PlotLayer* layer = CurrentLayer();
    DisplayList* objects = layer ? layer->GetObjectList() : NULL;
    return objects && objects->GetSelectedCount() == 1 && objects->GetFirstSelected()->IsBoundaryObject();
}

// Also FALSE without a layer, so its negation does not prove that there is one.
BOOL CurrentLayerIsPrism()
{
    PlotLayer* layer = CurrentLayer();
    return layer && layer->m_wMapType == MAP_PRISM;
}

} // namespace

// TRUE means that the ID belongs to this group, even if the command found nothing to do. FALSE is
// returned only for an ID not listed here.
BOOL RunDataCommand(UINT id, CWnd* owner)
{
    switch (id) {
    case ID_REPORT_OBJECT_DATA:
        // The bar can exist before its list has a window, so both are checked.
        if (CObjectDataBar* bar = GetObjectDataBar())
            if (bar->GetList().m_hWnd)
                bar->GetList().ReportObjectData();
        return TRUE;
    case ID_REPORT_CENTROIDS: {
        CDataReport report;
        report.ReportBoundaryCentroids();
        return TRUE;
    }
    case ID_REPORT_MAP: {
        CDataReport report;
        report.ReportMap();
        return TRUE;
    }
    case ID_QUERY:
        QueryCommand(owner);
        return TRUE;
    case ID_DATABASE_QUERY:
        DatabaseQueryCommand(owner);
        return TRUE;
    case ID_QUERY_WITHIN_RANGE:
        // Tested here as well as in IsDataCommandEnabled, so the command does nothing if it
        // arrives while its condition does not hold.
        if (CurrentLayerHasOneSelectedBoundary())
            OnQueryWithinRange(owner);
        return TRUE;
    case ID_SQL_QUERY:
        SqlCommand(owner);
        return TRUE;
    case ID_BROWSE_DATABASE:
        BrowseDatabaseRecords(owner);
        return TRUE;
    case ID_RELOAD_DATABASE:
        ReloadCurrentLayerTable();
        return TRUE;
    case ID_DISTANCE_OF_TRAVEL:
        RunDistanceOfTravel(owner);
        return TRUE;
    case ID_REGIONS_BY_PIDS: {
        CDefineRegionsByPIDDlg dialog(owner);
        dialog.DoModal();
        return TRUE;
    }
    case ID_RECORDS_IN_REGIONS: {
        CRegionRecordsDlg dialog(owner);
        dialog.DoModal();
        return TRUE;
    }
    case ID_ADD_REGIONS:
        // Flips the document's own flag, which IsDataCommandChecked reads back for the check mark.
        if (CPlotDoc* doc = GetCurrentPlotDoc(TRUE))
            doc->m_bAddRegions = !doc->m_bAddRegions;
        return TRUE;
    case ID_CLEAR_REGIONS:
        ClearDataRegions();
        return TRUE;
    default:
        return FALSE;
    }
}

// Answers TRUE for IDs without a case, among them ID_REPORT_MAP and ID_RELOAD_DATABASE.
BOOL IsDataCommandEnabled(UINT id)
{
    switch (id) {
    case ID_REPORT_OBJECT_DATA: {
        CObjectDataBar* bar = GetObjectDataBar();
        return bar && bar->IsBarVisible() && bar->GetList().m_hWnd && bar->GetList().GetItemCount() > 0;
    }
    case ID_QUERY:
        // CurrentLayerHasIdObjects comes first because it is TRUE only with a layer, which makes
        // reading the worksheet pointer after it possible.
        return CurrentLayerHasIdObjects() && CurrentLayer()->m_pWorksheet != NULL && !CurrentLayerIsPrism();
    case ID_DATABASE_QUERY:
        return CurrentLayerHasIdObjects() && CurrentLayerHasConnection() && !CurrentLayerIsPrism();
    case ID_QUERY_WITHIN_RANGE:
        return CurrentLayerHasOneSelectedBoundary();
    case ID_SQL_QUERY:
    case ID_BROWSE_DATABASE:
        return CurrentLayerHasConnection();
    case ID_REPORT_CENTROIDS:
        return CurrentLayerHasIdObjects();
    case ID_DISTANCE_OF_TRAVEL:
        return CurrentLayerHasIdObjects() && !CurrentLayerIsPrism();
    case ID_RECORDS_IN_REGIONS:
    case ID_CLEAR_REGIONS:
        // Both commands need at least one region object in the current layer.
        return CurrentLayer() && CurrentLayer()->GetObjectList()->GetLastRegionObject() != NULL;
    case ID_ADD_REGIONS:
        return !CurrentLayerIsPrism();
    case ID_REGIONS_BY_PIDS:
        return CurrentLayer() && !CurrentLayerIsPrism() && CurrentLayer()->GetObjectList()->HasRegionShapes();
    default:
        return TRUE;
    }
}

BOOL IsDataCommandChecked(UINT id)
{
    CPlotDoc* doc = GetCurrentPlotDoc(TRUE);
    // Only ID_ADD_REGIONS is a toggle; every other ID gives FALSE, as does a missing document.
    return id == ID_ADD_REGIONS && doc && doc->m_bAddRegions;
}
