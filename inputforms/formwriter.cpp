#include "inputforms/formwriter.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>

#include "inputforms/formfile.h"
#include "inputforms/formunits.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"
#include "shell/lib1.h"

namespace mvx::forms {

namespace {

// The value format of number elements in the deck.
constexpr TRealFmt DeckFmt{0, 13};

bool readsAs(const std::string& text, long double v)
{
    long double x = 0;
    int code = 0;
    ValReal(text, x, code);
    return code == 0 && x == v;
}

// The fewest digits that read back as `v`, in the deck's exponent form
// (the shell's formats stop at 18 digits, an extended real needs up to 21).
std::string exactNumber(long double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string text(buf, r.ptr);
    if (const std::size_t e = text.find('e'); e != std::string::npos)
        text[e] = 'E';
    return text;
}

// An edited number goes in the deck's format; one the user left alone in
// as many digits as it needs to read back as it was.
std::string deckNumber(long double v, bool edited)
{
    // 1E99 is what the system shows as "inf"; the deck gets the number.
    if (std::fabs(v) == BlankMark)
        return v < 0 ? "-1.0000000000000E+99" : "1.0000000000000E+99";
    std::string text = RealToStr(DeckFmt, v);
    if (!edited && !readsAs(text, v))
        text = exactNumber(v);
    return text;
}

std::optional<std::string> rowValue(const std::optional<TListFile>& rows, int row, int col)
{
    if (!rows || row < 0 || static_cast<std::size_t>(row) >= rows->Rows.size())
        return std::nullopt;
    return GetListColumn(rows->Rows[static_cast<std::size_t>(row)], col);
}

// The value a list element writes.
const std::string& listValue(const TFormElement& e)
{
    return e.Shown && e.itemIndex < 0 ? e.deckValue : e.ListValue;
}

bool takesNumberFromText(const TFormElement& e)
{
    return e.editModified || !e.valueIsNumber;
}

struct TLineMaker {
    const TFormDocument& doc;
    TDeckLines& out;
    int lineNo = 0;

    void fail(std::string text)
    {
        if (out.ok)
            out.Messages.push_back({std::move(text), lineNo, true});
        out.ok = false;
    }

    // The regenerated line of an element, or none when the line is copied.
    std::optional<std::string> make(const TFormElement& e)
    {
        switch (e.Kind) {
        case ekText: {
            if (!e.hasField)
                return std::nullopt;
            if (const TFieldCheck c = CheckField(e, doc.UnitSystem); !c.ok)
                fail(c.Message);
            const TTextLine t = ParseTextLine(e.DescLine).value_or(TTextLine{});
            std::string line = "*|*" + t.Label + "|" + e.fieldText;
            if (e.HelpNo != 0)
                line += "|" + IntStr(e.HelpNo);
            return line;
        }
        case ekNumber: {
            if (!e.valueIsNumber) {
                // No number to write: the deck line stays as it was.
                ++out.beeps;
                return std::nullopt;
            }
            return e.VarName + "= " + deckNumber(e.Value, e.valueEdited);
        }
        case ekList: {
            const std::string& v = listValue(e);
            // A value the list file spells in another case is the value
            // read: the line stays as it stands (a file name keeps its case).
            if (upperAscii(v) == upperAscii(e.deckValue))
                return std::nullopt;
            if (!e.IsAssign)
                return e.VarName + "= " + v;
            if (const TFieldCheck c = CheckAssignFileName(v); !c.ok)
                fail(c.Message);
            return e.VarName + " " + v + " " + IntStr(e.UnitNo);
        }
        case ekFile:
            if (const TFieldCheck c = CheckAssignFileName(e.FileName); !c.ok)
                fail(c.Message);
            return e.VarName + " " + e.FileName + " " + IntStr(e.UnitNo);
        default:
            return std::nullopt;
        }
    }
};

bool isValueKind(const TFormElement& e)
{
    return e.Kind == ekNumber || e.Kind == ekList || e.Kind == ekFile;
}

// The reason names what stands there when it is no file; an error number
// would only repeat it, wrongly for a device or a folder.
std::string writeError(const std::string& target, const std::string& reason)
{
    return "Could not write " + displayName(target) + " (" + reason + ").";
}

} // namespace

void RefreshListValues(TFormDocument& doc, TFormFiles& files)
{
    TListFiles lists(files);
    for (TFormElement& e : doc.Elements) {
        if (e.Kind != ekList || e.ShowCol <= 0 || e.itemIndex < 0)
            continue;
        // By the chosen row itself: two rows may show the same text.
        if (const auto v = rowValue(lists.Rows(e.listPath), e.itemIndex, e.ValueCol))
            e.ListValue = *v;
        for (TFormElement& d : doc.Elements) {
            if (d.Kind != ekList || d.ShowCol != 0 || upperAscii(d.ListFile) != upperAscii(e.ListFile))
                continue;
            if (const auto v = rowValue(lists.Rows(d.listPath), e.itemIndex, d.ValueCol))
                d.ListValue = *v;
        }
    }
}

std::string BackupName(const std::string& formFile)
{
    std::string backup = baseName(formFile) + ".BAK";
    // A form that is itself named X.BAK keeps its backup elsewhere.
    if (sameFile(backup, formFile))
        backup = formFile + ".BAK";
    return backup;
}

bool KeepBackup(const std::string& file, std::string& message, const std::string& keep)
{
    const std::optional<std::string> old = readFileBytes(file);
    if (!old)
        return true;
    std::string backup = BackupName(file);
    if (!keep.empty() && sameFile(backup, keep))
        backup = file + ".BAK";
    std::string why;
    if (writeFileAtomic(backup, *old, &why))
        return true;
    message = "The backup " + displayName(backup) + " of " + displayName(file) + " could not be written (" + why +
              "); " + displayName(file) + " is left as it was.";
    return false;
}

TDeckLines RegenerateLines(const TFormDocument& doc, const std::vector<std::string>& source)
{
    TDeckLines out;
    out.ok = true;
    // Elements by the line they own; every element is met at its line,
    // whatever stands between them.
    std::map<int, const TFormElement*> byLine;
    for (const TFormElement& e : doc.Elements)
        byLine.emplace(e.LineNo, &e);
    TLineMaker maker{doc, out};
    bool visible = true;
    char itemsClose = 0;  // inside the item lines of a check-box or radio group
    for (const std::string& read : source) {
        const int lineNo = ++maker.lineNo;
        if (itemsClose != 0) {
            // The group reads its item lines as they stand, prefix and all.
            out.Lines.push_back(read);
            if (read.size() > 2 && read.rfind("*|", 0) == 0 && read[2] == itemsClose)
                itemsClose = 0;
            continue;
        }
        std::string line = read;
        StripHiddenPrefix(line);
        std::optional<std::string> made;
        bool inGroup = false;
        if (const auto it = byLine.find(lineNo); it != byLine.end()) {
            const TFormElement& e = *it->second;
            inGroup = e.InGroup;
            if (!e.InGroup)
                visible = true;
            if (e.Kind == ekGroup)
                visible = e.Visible;
            if (e.Kind == ekCheckGroup || e.Kind == ekRadioGroup)
                itemsClose = e.Kind == ekCheckGroup ? '}' : ')';
            made = maker.make(e);
            // Reading takes 255 characters: a longer line would not come
            // back whole.
            if (made && made->size() > kShortStrMax)
                maker.fail("Line " + IntStr(lineNo) + " would be longer than " + IntStr(kShortStrMax) +
                           " characters.  The form is not saved.");
        }
        const std::string& written = made ? *made : line;
        // A line that itself begins with the prefix keeps one more, since
        // reading removes one.
        const bool prefix = (!visible && (made ? inGroup : true)) || written.rfind(HiddenPrefix, 0) == 0;
        out.Lines.push_back(prefix ? std::string(HiddenPrefix) + written : written);
        if (line.rfind("*|]", 0) == 0)
            visible = true;
    }
    return out;
}

TDeckBytes WriteDeckBytes(TFormDocument& doc, const std::string& targetName)
{
    // Edited fields give their values; unedited ones keep what they hold.
    int notNumbers = 0;
    for (TFormElement& e : doc.Elements) {
        if (e.Kind != ekNumber || !takesNumberFromText(e))
            continue;
        long double x = 0;
        int code = 0;
        ValReal(e.editText, x, code);
        if (code != 0) {
            // Its field's exit check normally stops such a text; the value
            // the deck holds stays.
            notNumbers += e.editModified ? 1 : 0;
            continue;
        }
        e.Value = UnitSystemShown(doc.UnitSystem) == usSecondary ? x / e.MultValue - e.AddValue : x;
        e.valueIsNumber = true;
        e.valueEdited = true;
    }
    const TDeckLines lines = RegenerateLines(doc, doc.sourceLines);
    TDeckBytes out{lines.ok, {}, lines.Messages, lines.beeps + notNumbers};
    if (!out.ok)
        return out;
    const bool encoded = IsEncodedFormName(targetName);
    if (encoded)
        for (std::size_t k = 0; k < lines.Lines.size(); ++k)
            if (!CanEncodeLine(lines.Lines[k])) {
                out.Messages.push_back({"Line " + IntStr(static_cast<long long>(k + 1)) +
                                            " cannot be written to an encoded file.",
                                        static_cast<int>(k + 1), true});
                out.ok = false;
                return out;
            }
    out.bytes = JoinFormLines(lines.Lines, encoded);
    return out;
}

bool ChangedOnDisk(const TFormDocument& doc)
{
    const std::optional<std::string> bytes = readFileBytes(doc.FileName);
    return !bytes || SplitFormLines(*bytes, IsEncodedFormName(doc.FileName), kNoCut) != doc.sourceLines;
}

TWriteResult WriteDeck(TFormDocument& doc, const std::string& target, TFormFiles& files, TSaveCheck check)
{
    TWriteResult result;
    auto fail = [&](std::string text) {
        result.Messages.push_back({std::move(text), 0, true});
        return result;
    };
    const bool overItself = sameFile(doc.FileName, target);
    if (overItself && check == TSaveCheck::Unchanged && ChangedOnDisk(doc)) {
        result.changedOnDisk = true;
        return fail(displayName(doc.FileName) + " has been changed or removed since the form was read.");
    }
    RefreshListValues(doc, files);
    TDeckBytes bytes = WriteDeckBytes(doc, target);
    result.beeps = bytes.beeps;
    if (!bytes.ok) {
        result.Messages = std::move(bytes.Messages);
        return result;
    }
    // The backup only once the save is sure to be tried: a refused save
    // keeps the backup there was.  It holds what is on disk, whoever
    // wrote it.
    if (std::string message; overItself && !KeepBackup(doc.FileName, message)) {
        result.backupFailed = true;
        return fail(std::move(message));
    }
    std::string why;
    if (!writeFileAtomic(target, bytes.bytes, &why))
        return fail(writeError(target, why));

    // The form now is the file written: its lines are the ones it will
    // find there next time.
    doc.sourceLines = SplitFormLines(bytes.bytes, IsEncodedFormName(target), kNoCut);
    const std::vector<std::string>& written = doc.sourceLines;
    for (TFormElement& e : doc.Elements) {
        const std::size_t k = static_cast<std::size_t>(e.LineNo - 1);
        if (e.LineNo < 1 || k >= written.size())
            continue;
        std::string line = written[k];
        StripHiddenPrefix(line);
        line.resize(std::min(line.size(), kShortStrMax));
        if (isValueKind(e))
            e.DeckLine = line;
        else if (e.Kind == ekText)
            e.DescLine = line;
        if (e.Kind == ekNumber && e.valueIsNumber) {
            // The value the deck now holds, also for the next save.
            if (const auto nv = ParseNameValue(line))
                if (const auto v = ParseReal(nv->second))
                    e.Value = *v;
        }
        if (e.Kind == ekList)
            e.deckValue = listValue(e);
    }
    doc.FileName = target;
    ClearModify(doc);
    result.ok = true;
    return result;
}

} // namespace mvx::forms
