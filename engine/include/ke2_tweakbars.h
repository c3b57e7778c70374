// Tweak bars over the rendered frame, when display_settings.ini's "AntTweakBar" is 1 (otherwise every
// call does nothing and returns null, false or 0). A bar's location is in screen units (x -16..16,
// y 12..-12 of the display) and its size in them too (32 x 24 is the whole display). Bindings put the
// host's variables on a bar that is shown; the variable must outlive the bar's entry. Text pasted into
// a bar's definitions is quoted, so a quote in it cannot change the definition.
#pragma once
#include "ke2_types.h"

struct ANTTWEAKBAR;

KE2_API ANTTWEAKBAR* iAntTweakBarCreate(char* name);
// False for a null, stale or destroyed handle; a live bar is removed and the handle set to null.
KE2_API bool iAntTweakBarDestroy(ANTTWEAKBAR*& bar);
KE2_API int iAntTweakBarCount();
KE2_API int iAntTweakBarVisibleCount();
KE2_API void iAntTweakBarHideAll();
KE2_API void iAntTweakBarShowAll();

KE2_API void iAntTweakBarLabelSet(ANTTWEAKBAR* bar, char* label);
KE2_API void iAntTweakBarHelpDescriptionSet(ANTTWEAKBAR* bar, char* text);
KE2_API void iAntTweakBarColorSet(ANTTWEAKBAR* bar, int red, int green, int blue, int alpha);
KE2_API void iAntTweakBarTextBrightnessSet(ANTTWEAKBAR* bar, bool dark);
KE2_API void iAntTweakBarLocationSet(ANTTWEAKBAR* bar, D3DXVECTOR2* location);
KE2_API void iAntTweakBarSizeSet(ANTTWEAKBAR* bar, float width, float height);
KE2_API void iAntTweakBarValueColumnWidthSet(ANTTWEAKBAR* bar, int pixels);
KE2_API void iAntTweakBarRefreshRateSet(ANTTWEAKBAR* bar, float seconds);
KE2_API void iAntTweakBarHide(ANTTWEAKBAR* bar);
KE2_API void iAntTweakBarShow(ANTTWEAKBAR* bar);
KE2_API void iAntTweakBarMovableEnableSet(ANTTWEAKBAR* bar, bool enable);
KE2_API void iAntTweakBarResizableEnableSet(ANTTWEAKBAR* bar, bool enable);
KE2_API void iAntTweakBarAlwaysOnTopEnableSet(ANTTWEAKBAR* bar, bool enable);
KE2_API void iAntTweakBarAlwaysOnBottomEnableSet(ANTTWEAKBAR* bar, bool enable);
KE2_API void iAntTweakBarIconifiedSet(ANTTWEAKBAR* bar, bool iconified);
KE2_API void iAntTweakBarIconifiedEnableSet(ANTTWEAKBAR* bar, bool enable);
KE2_API void iAntTweakBarIconifiedPositionSet(char* position);
KE2_API void iAntTweakBarIconifiedAlignSet(bool vertical);
KE2_API void iAntTweakBarIconifiedMarginSet(int x, int y);
KE2_API void iAntTweakBarFontSizeSet(int size);
KE2_API void iAntTweakBarFontResizeEnableSet(bool enable);
KE2_API void iAntTweakBarHelpAndShortcutsHide();
KE2_API void iAntTweakBarHelpAndShortcutsShow();
KE2_API void iAntTweakBarHelpAndShortcutsAlwaysOnTopEnableSet(bool enable);
KE2_API void iAntTweakBarHelpAndShortcutsAlwaysOnBottomEnableSet(bool enable);

// Text outputs need room for 260 characters. The label query gives the bar's name.
KE2_API void iAntTweakBarLabel(ANTTWEAKBAR* bar, char* out);
KE2_API void iAntTweakBarHelpDescription(ANTTWEAKBAR* bar, char* out);
KE2_API void iAntTweakBarColor(ANTTWEAKBAR* bar, int* red, int* green, int* blue, int* alpha);
KE2_API bool iAntTweakBarTextBrightness(ANTTWEAKBAR* bar);
KE2_API void iAntTweakBarLocation(ANTTWEAKBAR* bar, D3DXVECTOR2* out);
KE2_API void iAntTweakBarSize(ANTTWEAKBAR* bar, float* width, float* height);
KE2_API void iAntTweakBarValueColumnWidth(ANTTWEAKBAR* bar, int* out);
KE2_API void iAntTweakBarRefreshRate(ANTTWEAKBAR* bar, float* out);
KE2_API bool iAntTweakBarIsVisible(ANTTWEAKBAR* bar);
KE2_API bool iAntTweakBarIsMovable(ANTTWEAKBAR* bar);
KE2_API bool iAntTweakBarIsResizable(ANTTWEAKBAR* bar);
KE2_API bool iAntTweakBarIsAlwaysOnTop(ANTTWEAKBAR* bar);
KE2_API bool iAntTweakBarIsAlwaysOnBottom(ANTTWEAKBAR* bar);
KE2_API bool iAntTweakBarIsIconified(ANTTWEAKBAR* bar);
KE2_API bool iAntTweakBarIsIconifiedEnable(ANTTWEAKBAR* bar);
KE2_API void iAntTweakBarIconifiedPosition(char* out);
KE2_API bool iAntTweakBarIconifiedAlign();
KE2_API void iAntTweakBarIconifiedMargin(int* x, int* y);
KE2_API void iAntTweakBarFontSize(int* out);
KE2_API bool iAntTweakBarFontIsResizable();
KE2_API bool iAntTweakBarHelpAndShortcutsIsVisible();
KE2_API bool iAntTweakBarHelpAndShortcutsIsAlwaysOnTop();
KE2_API bool iAntTweakBarHelpAndShortcutsIsAlwaysOnBottom();

// Bindings: (bar, group, label, variable, [extra], help, readOnly, separator after the entry).
KE2_API void iAntTweakBarValueIntRGBAColorRW(ANTTWEAKBAR* bar, char* group, char* label, unsigned int* color,
                                             char* help, bool readOnly, bool separator);
KE2_API void iAntTweakBarValueFloatRGBAColorRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXVECTOR4* color,
                                               char* help, bool readOnly, bool separator);
KE2_API void iAntTweakBarValueFloatRGBColorRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXVECTOR3* color,
                                              char* help, bool readOnly, bool separator);
KE2_API void iAntTweakBarValueQuaternionRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXQUATERNION* value,
                                           char* help, bool readOnly, bool separator);
// Read-write, the host's vector is clamped to -1..1 per component.
KE2_API void iAntTweakBarValueDirectionRW(ANTTWEAKBAR* bar, char* group, char* label, D3DXVECTOR3* value,
                                          char* help, bool readOnly, bool separator);
KE2_API void iAntTweakBarValueBoolRW(ANTTWEAKBAR* bar, char* group, char* label, bool* value, char* help,
                                     bool readOnly, bool separator);
// A push button: a click flips the host's bool.
KE2_API void iAntTweakBarButtonRW(ANTTWEAKBAR* bar, char* group, char* label, bool* value, char* help,
                                  bool readOnly, bool separator);
KE2_API void iAntTweakBarValueIntRW(ANTTWEAKBAR* bar, char* group, char* label, int* value, int min, int max,
                                    char* help, bool readOnly, bool separator);
KE2_API void iAntTweakBarValueFloatRW(ANTTWEAKBAR* bar, char* group, char* label, float* value, float min,
                                      float max, float step, int precision, char* help, bool readOnly,
                                      bool separator);
KE2_API void iAntTweakBarTextRO(ANTTWEAKBAR* bar, char* group, char* label, char* help, bool separator);
KE2_API bool iAntTweakBarGroupOpened(ANTTWEAKBAR* bar, char* group);
KE2_API void iAntTweakBarGroupOpenSet(ANTTWEAKBAR* bar, char* group, bool open);
KE2_API void iAntTweakBarSeperatorSet(ANTTWEAKBAR* bar);
