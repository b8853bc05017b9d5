// The default-settings store: 345 named settings whose values are texts read from "map.set" (or
// the file named by the "set" option) at start-up. Callers address a setting by its index and read
// it through a typed getter with their own default and range; setters change it as the marker
// behind its name in the file allows: none fixed, '+' changeable until exit, '*' changeable and
// written back into the file.
//
// File syntax, one setting a line:   name[+|*] [=] value [; comment]
// Blank lines and lines starting with ';' are comments; a ';' inside double quotes belongs to the
// value.
#pragma once
#include <afx.h>
#include "Attrib.h"
#include "LabelFormatText.h"

enum DefaultSetting {
    // 0: file import
    DS_foZVM = 0,
    DS_fiAppend,
    DS_fiOptions,
    DS_fiFile,
    DS_fxFile,
    DS_projInFile,
    DS_projOutFile,
    DS_projType,
    // 8: projection parameters
    DS_alOrgLon,
    DS_alOrgLat,
    DS_alStdParal1,
    DS_alStdParal2,
    DS_alFalseEasting,
    DS_alFalseNorthing,
    DS_alScale,
    DS_miCentralMeridian,
    DS_miFalseEasting,
    DS_miFalseNorthing,
    DS_miScale,
    DS_moCentralMeridian,
    DS_moFalseEasting,
    DS_moFalseNorthing,
    DS_moScale,
    DS_vaCentralMeridian,
    DS_vaFalseEasting,
    DS_vaFalseNorthing,
    DS_vaScale,
    DS_siCentralMeridian,
    DS_siFalseEasting,
    DS_siFalseNorthing,
    DS_siScale,
    DS_roFalseEasting,
    DS_roFalseNorthing,
    DS_roScale,
    DS_rsCentralMeridian,
    DS_rsFalseEasting,
    DS_rsFalseNorthing,
    DS_rsScale,
    DS_e4CentralMeridian,
    DS_e4FalseEasting,
    DS_e4FalseNorthing,
    DS_e4Scale,
    DS_e6CentralMeridian,
    DS_e6FalseEasting,
    DS_e6FalseNorthing,
    DS_e6Scale,
    DS_meCentralLon,
    DS_meCentralLat,
    DS_meFalseEasting,
    DS_meFalseNorthing,
    DS_meScale,
    DS_caCentralLon,
    DS_caCentralLat,
    DS_caFalseEasting,
    DS_caFalseNorthing,
    DS_caScale,
    DS_boCentralLon,
    DS_boStdParal,
    DS_boFalseEasting,
    DS_boFalseNorthing,
    DS_boScale,
    DS_laCentralLon,
    DS_laStdParal,
    DS_laFalseEasting,
    DS_laFalseNorthing,
    DS_laScale,
    DS_orCentralLon,
    DS_orCentralLat,
    DS_orFalseEasting,
    DS_orFalseNorthing,
    DS_orScale,
    DS_ecCentralLon,
    DS_ecStdParal,
    DS_ecFalseEasting,
    DS_ecFalseNorthing,
    DS_ecScale,
    DS_poCentralLon,
    DS_poCentralLat,
    DS_poFalseEasting,
    DS_poFalseNorthing,
    DS_poScale,
    DS_tmCentralLon,
    DS_tmCentralLat,
    DS_tmCentralScaleFactor,
    DS_tmFalseEasting,
    DS_tmFalseNorthing,
    DS_tmScale,
    DS_gaCentralLon,
    DS_gaCentralLat,
    DS_gaCentralScaleFactor,
    DS_gaFalseEasting,
    DS_gaFalseNorthing,
    DS_gaScale,
    DS_psCentralLon,
    DS_psCentralLat,
    DS_psCentralScaleFactor,
    DS_psFalseEasting,
    DS_psFalseNorthing,
    DS_psScale,
    DS_lcOrgLon,
    DS_lcOrgLat,
    DS_lcStdParal1,
    DS_lcStdParal2,
    DS_lcFalseEasting,
    DS_lcFalseNorthing,
    DS_lcScale,
    DS_hoCentralLat,
    DS_hoLonPoint1,
    DS_hoLatPoint1,
    DS_hoLonPoint2,
    DS_hoLatPoint2,
    DS_hoCentralScaleFactor,
    DS_hoUseAzimuthalForm,
    DS_hoAzimuthAngle,
    DS_hoCartesianCoord,
    DS_hoApplyOffset,
    DS_hoFalseEasting,
    DS_hoFalseNorthing,
    DS_hoScale,
    DS_omLonPoint1,
    DS_omLatPoint1,
    DS_omLonPoint2,
    DS_omLatPoint2,
    DS_omCentralScaleFactor,
    DS_omFalseEasting,
    DS_omFalseNorthing,
    DS_omScale,
    // 127: data files
    DS_datPID,
    DS_datFile,
    DS_datZIPFile,
    DS_datZIP,
    DS_datZIPCoordX,
    DS_datZIPCoordY,
    // 133: printing
    DS_prReduce,
    DS_prScale,
    DS_prCopy,
    DS_prCenter,
    DS_prXover,
    DS_prYover,
    // 139: paste
    DS_PasteFmt,
    DS_PasteBreak,
    // 141: selection by type
    DS_selArea,
    DS_selCurve,
    DS_selPoint,
    DS_selText,
    DS_selRect,
    DS_selRoundRect,
    DS_selSquare,
    DS_selEllipse,
    DS_selCircle,
    DS_selLegend,
    DS_selPID,
    DS_selSID,
    DS_selBitmap,
    DS_selMetafile,
    DS_selScale,
    // 156: selection
    DS_sbiFlags,
    // 157: object types shown in a new object list
    DS_swArea,
    DS_swCurve,
    DS_swPoint,
    DS_swText,
    DS_swRect,
    DS_swRoundRect,
    DS_swSquare,
    DS_swEllipse,
    DS_swCircle,
    DS_swLegend,
    DS_swPID,
    DS_swSID,
    DS_swBitmap,
    DS_swMetafile,
    DS_swScale,
    // 172: legend
    DS_legFlags,
    DS_legNSamples,
    DS_legFormat,
    DS_legFill,
    DS_legLine,
    DS_legTit,
    DS_legSubTit,
    DS_legFont,
    // 180: scale bar
    DS_sbNCycle,
    DS_sbNSubdiv,
    DS_sbLabAng,
    DS_sbUnitType,
    DS_sbLine,
    DS_sbFont,
    DS_sbCycleSp,
    DS_sbLabFmt,
    DS_sbShowStdParallel,
    DS_sbShowStdParallelAbove,
    DS_sbShowLabelAbove,
    DS_sbShowUnitNameAbove,
    DS_sbShowDescAbove,
    DS_sbShowSubdivision,
    // 194: rotation
    DS_arRotation,
    // 195: hatch map
    DS_hchFlags,
    DS_hchRangeType,
    DS_hchDrawType,
    DS_hchWidth,
    DS_hchNRanges,
    DS_hchNoDataRange,
    DS_hchOtherRange,
    DS_hchMinFill,
    DS_hchMaxFill,
    DS_hchUserLimMin,
    DS_hchUserLimMax,
    // 206: dot density
    DS_denFlags,
    DS_denDotRad,
    DS_denMaxDots,
    DS_denFill,
    DS_denLine,
    // 211: pie charts
    DS_pieFlags,
    DS_pieOffsetType,
    DS_pieOffsetX,
    DS_pieOffsetY,
    DS_pieMinDiam,
    DS_pieMaxDiam,
    DS_pieLine,
    DS_pieFont,
    // 219: bar charts
    DS_barFlags,
    DS_barOffsetType,
    DS_barOffsetX,
    DS_barOffsetY,
    DS_barLine,
    // 224: graduated symbols
    DS_symFlags,
    DS_symMinSize,
    DS_symMaxSize,
    DS_symOrgX,
    DS_symOrgY,
    DS_symOffsetX,
    DS_symOffsetY,
    DS_symSymbol,
    DS_symUserLimMin,
    DS_symUserLimMax,
    // 234: line graphs
    DS_lgFlags,
    DS_lgWidth,
    DS_lgGraphHeight,
    DS_lgBaseHeight,
    DS_lgOffsetType,
    DS_lgOffsetX,
    DS_lgOffsetY,
    DS_lgFill,
    DS_lgLine,
    DS_lgProfFill,
    DS_lgProfLine,
    DS_lgUserLimMin,
    DS_lgUserLimMax,
    // 247: flow maps
    DS_flFlags,
    DS_flLine,
    DS_flLineES,
    DS_flMinWidth,
    DS_flMaxWidth,
    DS_flUserLimMin,
    DS_flUserLimMax,
    // 254: prism maps
    DS_prmZMin,
    DS_prmZMax,
    DS_prmRot,
    DS_prmTilt,
    DS_prmDist,
    DS_prmMiscFlags,
    DS_prmPerspective,
    DS_prmUserLim,
    DS_prmUserLimMin,
    DS_prmUserLimMax,
    DS_prmMatColorMethod,
    DS_prmMatFlags,
    DS_prmMatTopDiffuse,
    DS_prmMatBotDiffuse,
    DS_prmMatTopShineness,
    DS_prmMatEdgeColor,
    DS_prmHorzLight,
    DS_prmVertLight,
    DS_prmColorColFlags,
    DS_prmColorCol,
    DS_prmClassMethod,
    DS_prmNClasses,
    DS_prmBotClassColor,
    DS_prmTopClassColor,
    DS_prmUndefinedColor,
    DS_prmClassUserMin,
    DS_prmClassUserMax,
    // 281: pin map
    DS_pinFlags,
    DS_pinXCol,
    DS_pinYCol,
    DS_pinVarCol,
    DS_pinLabCol,
    DS_pinOffsetType,
    DS_pinOffsetX,
    DS_pinOffsetY,
    DS_pinSymAngle,
    DS_pinLabAngle,
    DS_pinFreqency,
    DS_pinAppend,
    DS_pinFont,
    DS_pinLabFmt,
    DS_pinClassMethod,
    DS_pinNumClasses,
    DS_pinUserLimMin,
    DS_pinUserLimMax,
    // 299: boundaries
    DS_bndEmphasize,
    DS_bndThinDist,
    // 301: graticule
    DS_gratFlags,
    DS_lonGratFlags,
    DS_lonGratFreq,
    DS_lonGratOffset,
    DS_lonGratLine,
    DS_lonGratFont,
    DS_lonGratFormat,
    DS_latGratFlags,
    DS_latGratFreq,
    DS_latGratOffset,
    DS_latGratLine,
    DS_latGratFont,
    DS_latGratFormat,
    // 314: buffer zones
    DS_bzFlags,
    DS_bzDist,
    // 316: worksheet query
    DS_wqFlags,
    DS_wqBndFlags,
    DS_wqVerb,
    DS_wqRegion,
    DS_wqExpr,
    DS_wqLine,
    DS_wqFill,
    DS_wqSymbol,
    // 324: database query
    DS_dqFlags,
    DS_dqBndFlags,
    DS_dqVerb,
    DS_dqRegion,
    DS_dqFields,
    DS_dqTables,
    DS_dqExpr,
    DS_dqLine,
    DS_dqFill,
    DS_dqSymbol,
    // 334: distance selection
    DS_dfsFlags,
    DS_dfsMiscFlags,
    DS_dfsAction,
    DS_dfsDist,
    DS_dfsLine,
    DS_dfsFill,
    DS_dfsSymbol,
    // 341: database query text
    DS_sqlQueryStr,
    // 342: page
    DS_xPageSize,
    DS_yPageSize,
    DS_psLandscape,
    DEFAULT_SETTING_COUNT
};

// SettingEntry flags.
enum {
    SETF_MARKER_MASK = 0x3,   // 0 none, 1 '+', 2 '*'
    SETF_PLUS = 1,
    SETF_STAR = 2,
    SETF_CHANGED = 0x4        // to be written back
};

struct SettingEntry {
    const char* name;
    WORD flags;
    char* value;            // MemAlloc block, NULL without a value
    const char* choices;    // letters of a letter-choice setting, else NULL
};

// Range modes of the numeric getters.
enum {
    RANGE_ANY = 1,
    RANGE_GE = 2,        // v >= min
    RANGE_GT = 3,        // v > min
    RANGE_GE_LE = 4,     // min <= v <= max
    RANGE_GE_LT = 5,
    RANGE_GT_LE = 6,
    RANGE_GT_LT = 7,
    RANGE_LE = 8,        // v <= max
    RANGE_LT = 9
};

// Field sizes of ParseSettingLine and the rewritten line.
const int SETTING_NAME_SIZE = 80;
const int SETTING_VALUE_SIZE = 200;
const int SETTING_COMMENT_SIZE = 200;
const int SETTING_LINE_SIZE = 256;

const SettingEntry& GetSettingEntry(int index);

// Store and file.
// Loads alternatePath (the "set" option) when given, else "map.set" from the program's files
// (5015 when missing: every getter then gives its default).
BOOL InitDefaultSettings(const char* alternatePath = NULL);
BOOL LoadSettingsFile(const char* path);
// The full path of the file loaded last, saved at exit; empty before a load.
const char* GetSettingsFilePath();
BOOL StoreSettingLine(const char* line, BOOL markChanged);
// Rewrites the lines of changed '*' settings through a temporary file in the same folder; the file
// is not touched when nothing changed.
BOOL SaveSettingsFile(const char* path);
void FreeDefaultSettings();
int FindSetting(const char* name);
// Each output may be NULL; sizes as above.
void ParseSettingLine(const char* line, char* name, int* marker, char* value, char* comment);
// line holds at most SETTING_LINE_SIZE - 1 characters; a NULL value keeps the old one.
BOOL RewriteSettingLine(char* line, int marker, const char* value);
BOOL RewriteSettingLineIfChanged(char* line);
BOOL SetSettingValue(int index, const char* text);

// Setters: nothing changes for a setting without a marker (the result is still TRUE).
BOOL SetSettingString(int index, const char* text);
BOOL SetIntSetting(int index, int value);
BOOL SetDoubleSetting(int index, double value);
BOOL SetColorSetting(int index, COLORREF color);
BOOL SetLineSetting(int index, const LINEBUNDLE* b);
BOOL SetFillSetting(int index, const FILLBUNDLE* b);
BOOL SetFontSetting(int index, const FONTBUNDLE* b);
BOOL SetSymbolSetting(int index, const SymbolSpec* s);
BOOL SetLabelFormatSetting(int index, const LabelFormat* f);
BOOL SetLineEndStyleSetting(int index, const LineEndStyle* e);

// Getters. A setting without a value, or a numeric value starting with 'a' (automatic), gives the
// default silently; one that does not read or is out of range is reported and gives the default.
// The result is TRUE when the setting gave the value.
BOOL GetNumberSetting(int index, double* out, int mode, double min, double max);
BOOL GetWordSetting(int index, WORD def, WORD* out, int mode, WORD min, WORD max);
BOOL GetUIntSetting(int index, UINT def, UINT* out, int mode, UINT min, UINT max);
BOOL GetShortSetting(int index, short def, short* out, int mode, short min, short max);
BOOL GetIntSetting(int index, int def, int* out, int mode, int min, int max);
BOOL GetLongSetting(int index, LONG def, LONG* out, int mode, LONG min, LONG max);
BOOL GetDoubleSetting(int index, double def, double* out, int mode, double min, double max);
// A length stored in the current document's page units; def and out in logical page units (the
// result rounded and saturated), min and max in page units.
BOOL GetPageLengthSetting(int index, short def, short* out, int mode, double min, double max);
BOOL GetPageLengthSettingInt(int index, int def, int* out, int mode, double min, double max);
BOOL GetTextSetting(int index, const char* def, char* buffer, int size);
BOOL GetCStringSetting(int index, const char* def, CString* out);
// As the text getters, then ext (".dat") is added to a name without extension.
BOOL GetPathSetting(int index, const char* def, const char* ext, char* buffer, int size);
BOOL GetPathCStringSetting(int index, const char* def, const char* ext, CString* out);
// The value's colour name, else the default name, else black.
BOOL GetColorSetting(int index, const char* defName, COLORREF* out);
BOOL GetLineSetting(int index, const LINEBUNDLE* def, LINEBUNDLE* out);
BOOL GetFillSetting(int index, const FILLBUNDLE* def, FILLBUNDLE* out);
BOOL GetFontSetting(int index, const FONTBUNDLE* def, FONTBUNDLE* out);
BOOL GetSymbolSetting(int index, const SymbolSpec* def, SymbolSpec* out);
BOOL GetLabelFormatSetting(int index, const LabelFormat* def, LabelFormat* out);
BOOL GetLineEndStyleSetting(int index, const LineEndStyle* def, LineEndStyle* out);
// Letter choices: a letter of the setting's choices or a digit index gives base + position.
BOOL GetChoiceSetting(int index, int def, int* out, int base);
BOOL GetChoiceSettingWord(int index, WORD def, WORD* out, int base);
BOOL GetChoiceSettingBool(int index, BOOL def, BOOL* out, int base);
