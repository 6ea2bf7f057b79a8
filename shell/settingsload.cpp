/*
 * Wraps the settings-file codec in the shell's messages. ReadDFT checks that the file exists,
 * decodes what it can, drops bitmap names whose file is gone and reports damage in one message.
 * WriteDFT reports a failed write with its reason.
 */
#include "shell/settingsload.h"

#include <cstdint>
#include <optional>
#include <span>

#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"
#include "shell/lib1ui.h"
#include "shell/settingsfile.h"

bool ReadDFT(const std::string& programDir, TSettings& out)
{
    const std::string name = DFTFileName(programDir);
    if (!FileExist(name)) {
        // One that is there but cannot be read is said to be so: copying
        // the file would not help.
        const std::optional<std::string> why = mvx::unreadableFileMessage(name);
        MsgDlg(why ? *why : "Please copy the MVXSHELL.DFT file into the " + mvx::displayName(programDir) + " directory.",
               mkError, true);
        return false;
    }
    const std::optional<std::string> bytes = mvx::readFileBytes(mvx::resolvePath(name));
    TDftContents c;
    if (bytes) {
        c = DecodeDFT(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    } else {
        // Bytes that cannot be read after the existence check count as damage: the defaults are
        // used and the damage message is shown.
        c.damaged = true;
    }
    for (int k = 1; k <= kDftLinkSlots; ++k) {
        std::string& bitmap = c.Settings.LinkBitmaps[k];
        if (!bitmap.empty() && !FileExist(bitmap)) bitmap.clear();
    }
    if (c.damaged)
        MsgDlg("The settings file " + name + " is damaged; the settings that could be read are used.", mkError,
               false);
    out = std::move(c.Settings);
    // A damaged file still returns true, so the shell goes on with the settings that were read.
    return true;
}

bool WriteDFT(const std::string& programDir, const TSettings& s)
{
    const std::string name = DFTFileName(programDir);
    std::string reason;
    if (WriteDFTFile(name, s, &reason)) return true;
    MsgDlg("Could not write " + name + ": " + reason, mkError, false);
    return false;
}
