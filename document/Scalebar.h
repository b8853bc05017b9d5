// The scale-bar object: its fields and stored record. The layer draws scale bars in a pass of
// their own; the object's own drawing slot stays empty.
#pragma once
#include <afx.h>
#include "core/objects/DisplayObject.h"
#include "core/settings/labfmt.h"

class DL_Scale : public DisplayObject
{
    DECLARE_SERIAL(DL_Scale)
public:
    DL_Scale();

    void Serialize(CArchive& ar) override;
    DisplayObject* Clone(DisplayList* target) override;
    BOOL IsTypeVisible() override;
    void Draw(CGDC* dc) override;
    CString* GetTypeName(CString* out) override;
    int GetPropertyText(int column, CString& text, LINEBUNDLE* line, FILLBUNDLE* fill, FONTBUNDLE* font,
                        SymbolSpec* symbol) override;
    void DeselectIfTypeHidden() override;
    BOOL CollectIfLabelled(RelinkTable* table, DWORD storedId) override;
    void RelinkLabels(RelinkTable* table, int* hint) override;
    void ScaleBarHook(void*) override {}
    int GetVertexCount() override { return 1; }
    UINT GetCapabilities() override { return 5; }

    WORD m_wScaleFlags;
    int32_t m_nCycles;
    int32_t m_nSubdivisions;
    tagGPOINT m_position;
    LINEBUNDLE m_line;
    FONTBUNDLE m_font;
    LabelFormat m_labelFormat;
    int32_t m_nLabelAngle;
    tagGRECT m_layout;
    double m_dCycleSpacing;
    int32_t m_nUnit;
    double m_dScale;
    double m_dTrueScaleLatitude;
    CString m_strDescription;
    CString m_strUnitName;
};
