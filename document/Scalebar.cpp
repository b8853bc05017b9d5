#include "Scalebar.h"
#include "DisplayList.h"
#include "core/objects/ObjectHost.h"
#include "PlotDoc.h"
#include "UndoEntries.h"

IMPLEMENT_SERIAL(DL_Scale, CObject, VERSIONABLE_SCHEMA | 1)

DL_Scale::DL_Scale()
    : DisplayObject(DO_SCALEBAR), m_wScaleFlags(0x31), m_nCycles(4), m_nSubdivisions(5), m_position{0, 0},
      m_line{0, 0, 0, 0}, m_font{0, 0, 12.0, 0, 0, 0xFFFFFF}, m_nLabelAngle(0), m_layout{0, 0, 0, 0},
      m_dCycleSpacing(1.0), m_nUnit(1), m_dScale(1.0), m_dTrueScaleLatitude(0.0)
{
}

void DL_Scale::Serialize(CArchive& ar)
{
    DisplayObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wScaleFlags << (LONG)m_nCycles << (LONG)m_nSubdivisions << m_position.x << m_position.y;
        StoreLineBundle(ar, m_line);
        StoreFontBundle(ar, m_font);
        StoreLabelFormat(ar, m_labelFormat);
        ar << (LONG)m_nLabelAngle << m_layout.left << m_layout.top << m_layout.right << m_layout.bottom;
        ar << m_dCycleSpacing << (LONG)m_nUnit << m_dScale << m_dTrueScaleLatitude;
        ar << m_strDescription << m_strUnitName;
        return;
    }
    LONG cycles, subdivisions, angle, unit;
    ar >> m_wScaleFlags >> cycles >> subdivisions >> m_position.x >> m_position.y;
    LoadLineBundle(ar, m_line);
    LoadFontBundle(ar, m_font);
    LoadLabelFormat(ar, m_labelFormat);
    ar >> angle >> m_layout.left >> m_layout.top >> m_layout.right >> m_layout.bottom;
    ar >> m_dCycleSpacing >> unit >> m_dScale >> m_dTrueScaleLatitude;
    ar >> m_strDescription >> m_strUnitName;
    m_nCycles = cycles;
    m_nSubdivisions = subdivisions;
    m_nLabelAngle = angle;
    m_nUnit = unit;
}

DisplayObject* DL_Scale::Clone(DisplayList* target)
{
    DL_Scale* copy = new DL_Scale;
    CopyBaseTo(copy);
    copy->m_wScaleFlags = m_wScaleFlags;
    copy->m_nCycles = m_nCycles;
    copy->m_nSubdivisions = m_nSubdivisions;
    copy->m_position = m_position;
    copy->m_line = m_line;
    copy->m_font = m_font;
    copy->m_labelFormat = m_labelFormat;
    copy->m_nLabelAngle = m_nLabelAngle;
    copy->m_layout = m_layout;
    copy->m_dCycleSpacing = m_dCycleSpacing;
    copy->m_nUnit = m_nUnit;
    copy->m_dScale = m_dScale;
    copy->m_dTrueScaleLatitude = m_dTrueScaleLatitude;
    copy->m_strDescription = m_strDescription;
    copy->m_strUnitName = m_strUnitName;
    CPlotDoc* from = GetDocument();
    CPlotDoc* to = target->GetDocument();
    if (from && to && from != to) {
        to->RemapLineStyleIndex(&from->m_lineStyleTable, &copy->m_line);
        to->RemapFontIndex(&from->m_fontTable, &copy->m_font);
    }
    target->AddObject(copy);
    GetObjectHost().MarkCurrentDocModified();
    UndoObjectCreated(copy);
    return copy;
}

BOOL DL_Scale::IsTypeVisible()
{
    return m_pOwner && (GetObjectHost().GetShowMask(m_pOwner) & (1u << DO_SCALEBAR)) != 0;
}

void DL_Scale::Draw(CGDC*)
{
    // Scale bars are drawn by their layer's scale-bar pass.
}

CString* DL_Scale::GetTypeName(CString* out)
{
    *out = "Scale Bar";
    return out;
}

int DL_Scale::GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE*, FONTBUNDLE* font,
                              SymbolSpec*)
{
    switch (column) {
    case 0:
        GetTypeName(&text);
        return 0;
    case 3:
        *line = m_line;
        text.Empty();
        return 1;
    case 5:
        *font = m_font;
        text.Empty();
        return 4;
    case 6:
        text = "1";
        return 0;
    default:
        text = "NA";
        return 0;
    }
}

void DL_Scale::DeselectIfTypeHidden()
{
    if (m_pOwner && !(GetObjectHost().GetShowMask(m_pOwner) & (1u << DO_SCALEBAR)) && IsSelected()) {
        m_flags &= ~DOF_SELECTED;
        GetObjectHost().MarkListStale(m_pOwner, DLS_SELECTION_STALE);
    }
}

BOOL DL_Scale::CollectIfLabelled(RelinkTable*, DWORD)
{
    return TRUE;
}

void DL_Scale::RelinkLabels(RelinkTable*, int*)
{
}
