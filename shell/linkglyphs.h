// The pictures of the four link buttons.  The setup dialog loads them from
// the user's bitmaps (LinkBitmaps) and shows them on its bitmap buttons;
// input forms show the same picture on their link buttons of that number.
// Until the setup dialog loads a bitmap, each is the built-in picture.
#pragma once

#include <QIcon>
#include <QSize>
#include <string>

struct TLinkGlyph {
    QIcon icon;
    QSize Size{16, 16};
    // 2 for a bitmap 32 pixels wide (normal and disabled side by side), else 1.
    int NumGlyphs = 1;
};

// Link button k's picture (k from 1 to 4).
const TLinkGlyph& LinkGlyph(int k);
// Loads link button k's picture from a bitmap file; false when the file
// cannot be read as a picture (the picture it had stays).
bool LoadLinkGlyph(int k, const std::string& FileName);
// Every link button back to the built-in picture.
void ResetLinkGlyphs();
