#pragma once

// The Qt platform a program that draws slips starts on, chosen before its application object
// exists, unless QT_QPA_PLATFORM or -platform names one.
//
// On Windows it is the Windows platform with GDI fonts only ("windows:nodirectwrite"): Qt's
// Windows print engine hands a GDI font's text to the printer driver as text (ExtTextOut with the
// font the driver knows), which every Windows driver prints; a DirectWrite font (Qt picks one on a
// scaled screen) gets there through a GDI copy, or drawn as outlines. The offscreen platform is no
// choice there: its FreeType font database knows no Windows font, and every character comes out as
// the missing-glyph box (the black boxes of a graphics slip printed under Wine).
// Elsewhere `elsewhere` is used (the admin tool draws offscreen, over ssh as well), or Qt's default
// when it is null.
namespace PrintPlatform {
void select(const char* elsewhere = nullptr);
}
