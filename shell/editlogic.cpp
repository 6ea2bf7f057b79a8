/*
 * Decisions of the editor window that need no widget: the kind a name or a Save as choice gives,
 * made-up names, the size and change messages, and the comment toggle's line range and column
 * shift. TEditDocument keeps the name together with its untitled flag, which makeUp sets and
 * rename clears; needsName reads both.
 */
#include "shell/editlogic.h"

#include <string>

#include "platform/core/filenames.h"
#include "shell/filedispatch.h"
#include "shell/windowkind.h"

int EditKindForFileName(const ShortStr& Name)
{
    return IsDeckExtension(mvx::upperExtension(Name)) ? wkDeckEditor : wkTextEditor;
}

ShortStr NoNameFileName(int N)
{
    return "NoName" + IntStr(N) + ".DCK";
}

ShortStr TooLargeForEditorText(const ShortStr& Name, std::uint64_t Size)
{
    // Sizes are rounded up to whole mebibytes: 1 byte reports 1 MB, and the 64 MiB limit reports
    // 64.
    const auto mb = [](std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20); };
    return Name + " is too large for the editor (" + mb(Size) + " MB; at most " + mb(MaxEditorFileSize) +
           " MB): it is shown in the read-only viewer.";
}

ShortStr ChangedQuestion(const ShortStr& Name)
{
    return (Name.empty() ? ShortStr("This file") : Name) + " has been changed.  Save it?";
}

std::optional<std::pair<int, int>> CommentLines(int SelFirst, int SelLast, int SelLastColumn)
{
    if (SelLastColumn == 0)
        --SelLast;
    if (SelLast < SelFirst)
        return std::nullopt;
    return std::pair{SelFirst, SelLast};
}

std::size_t ColumnAfterToggle(std::size_t Col, bool Added)
{
    const std::size_t mark = std::char_traits<char>::length(CommentMark);
    if (Added)
        return Col + mark;
    return Col > mark ? Col - mark : 0;
}

void TEditDocument::makeUp(int N)
{
    FileName = NoNameFileName(N);
    untitled = true;
}

void TEditDocument::rename(const ShortStr& Name)
{
    FileName = Name;
    untitled = false;
}

bool TEditDocument::needsName(bool FileExists) const
{
    return FileName.empty() || (untitled && FileExists);
}

ShortStr TEditDocument::runDeck(int Kind) const
{
    return KindTraits(Kind).holdsDeck ? FileName : ShortStr();
}

int KindAfterSaveAs(int Kind, const ShortStr& Chosen)
{
    // Decks and input-form sources keep their kind whatever name they are saved under.
    if (Kind != wkTextEditor)
        return Kind;
    const ShortStr Ext = mvx::upperExtension(Chosen);
    if (IsInputFormExtension(Ext))
        return wkQeldarSource;
    if (Ext == ".DCK")
        return wkDeckEditor;
    return Kind;
}
