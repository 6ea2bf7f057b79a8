// Writing a form back as its deck: every element's deck line (and every
// free-text line) made from what its field holds, the lines of hidden
// groups commented out, everything else copied whole.  Saving over the
// form's own file keeps a backup of the old one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inputforms/formmodel.h"
#include "inputforms/formreader.h"

namespace mvx::forms {

// Before writing: every shown list element takes the value of its chosen
// row, and passes the row on to the dependent elements (show column 0)
// over the same list file.  An element without a chosen row keeps the
// value it was read with.
void RefreshListValues(TFormDocument& doc, TFormFiles& files);

// The backup of a form saved over itself: its folder and name cut before
// the first ".", then ".BAK"; never the form's own file.
std::string BackupName(const std::string& formFile);

// Before `file` is written over: what it holds on disk goes to its backup
// (BackupName; `keep`, a file that is never the backup, makes it the
// whole name with ".BAK").  False with the message when the backup cannot
// be written; a file not on disk has nothing to keep.
bool KeepBackup(const std::string& file, std::string& message, const std::string& keep = {});

struct TWriteResult {
    bool ok = false;
    bool changedOnDisk = false;          // refused: the form's own file is not the one it was read from
    bool backupFailed = false;           // refused: the backup of the form's own file could not be written
    std::vector<TFormMessage> Messages;  // error boxes, in order
    int beeps = 0;                       // number fields whose text is no number
};

// The deck from the lines the form was read with (whole, hidden-line
// prefixes included), without touching the document.  Fails with a
// message when a line cannot be written so that it reads back (see
// CheckField).
struct TDeckLines {
    bool ok = false;
    std::vector<std::string> Lines;
    std::vector<TFormMessage> Messages;
    int beeps = 0;
};
TDeckLines RegenerateLines(const TFormDocument& doc, const std::vector<std::string>& source);

// The whole file written from the form as it is held: its lines
// regenerated, encoded when `targetName` names an encoded file.  The
// document's number fields take their values from their edited texts.
struct TDeckBytes {
    bool ok = false;
    std::string bytes;
    std::vector<TFormMessage> Messages;
    int beeps = 0;
};
TDeckBytes WriteDeckBytes(TFormDocument& doc, const std::string& targetName);

// The form's own file holds other lines than the form was read with (or
// is gone): another program has written it.
bool ChangedOnDisk(const TFormDocument& doc);

// Save checks that the form's own file is still the one it read; Save as
// writes over whatever is there, since the user chose the name.
enum class TSaveCheck { Unchanged, None };

// Writes the form as it is held to `target` through a temporary file
// renamed over it; the old file on disk does not take part, so another
// file always gets the form whatever became of its own.  Over the form's
// own file, what is on disk goes to the backup first, and with
// TSaveCheck::Unchanged a file changed since reading refuses the save
// (ChangedOnDisk).  On success the form names `target` and its change
// marks are clear; on failure the messages say why, the old file is as
// it was and the marks stay.
TWriteResult WriteDeck(TFormDocument& doc, const std::string& target, TFormFiles& files,
                       TSaveCheck check = TSaveCheck::Unchanged);

} // namespace mvx::forms
