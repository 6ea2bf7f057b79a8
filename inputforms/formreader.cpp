/*
 * Turns the bytes of a form deck into a TFormDocument. ReadDeckFile finds and reads the file
 * through TFormFiles, and ReadDeck runs a TReader over the bytes. The reader splits them into
 * lines and recognizes each one: style commands change the running style, group lines open and
 * close groups, and element lines append elements. Number, list and file elements take their
 * variable from the last non-empty line before them, which must be a deck line. Messages gather in
 * a TReadResult: the first one raised through fail stops reading, and the others are only
 * reported. TListFiles caches each list file's parsed rows by path.
 */
#include "inputforms/formreader.h"

#include <charconv>
#include <cmath>
#include <set>

#include "inputforms/formfile.h"
#include "platform/core/codepage.h"
#include "platform/core/filenames.h"
#include "platform/core/textlines.h"

namespace mvx::forms {

TDiskFormFiles::TDiskFormFiles(std::string formFolder, std::string programDir)
    : formFolder_(std::move(formFolder)), programDir_(std::move(programDir))
{
}

std::optional<std::string> TDiskFormFiles::Find(const std::string& name)
{
    // An empty name is never found.
    if (name.empty())
        return std::nullopt;
    std::string n = rootedUnderProgramDir(name, programDir_);
    // A name still relative after rooting under the program folder is looked up in the form
    // folder, when there is one.
    if (!isRootedName(n) && !formFolder_.empty())
        n = joinName(formFolder_, n);
    if (!isReadableFile(n))
        return std::nullopt;
    return resolvePath(n);
}

std::optional<std::string> TDiskFormFiles::readBytes(const std::string& path)
{
    return readFileBytes(path);
}

const std::optional<TListFile>& TListFiles::Rows(const std::string& path)
{
    // Each path is read and parsed once. A read or parse that fails is kept as nullopt too, so it
    // is not retried.
    auto kept = read_.find(path);
    if (kept == read_.end()) {
        const std::optional<std::string> bytes = files_.readBytes(path);
        kept = read_.emplace(path, bytes ? ParseListFile(*bytes) : std::nullopt).first;
    }
    return kept->second;
}

namespace {

std::string lineText(int n)
{
    return std::to_string(n);
}

class TReader {
public:
    // Whether the form is encoded follows from its name alone.
    TReader(const std::string& name, TFormDocument& doc, TFormFiles& files, TReadProgress* progress)
        : encoded_(IsEncodedFormName(name)), doc_(doc), files_(files), lists_(files), progress_(progress)
    {
    }

    TReadResult Run(std::string_view bytes)
    {
        // Lines are split whole and each is cut only as it is treated, so sourceLines keeps them
        // uncut.
        lines_ = SplitFormLines(bytes, encoded_, kNoCut);
        if (encoded_)
            refuseUnencoded();
        // Deck lines also become prev_, the line a later value element pairs with; empty lines
        // never do.
        while (!failed_) {
            std::optional<std::string> line = nextLine();
            if (!line)
                break;
            // The prefix is not part of the line: a hidden line keeps the
            // 255 characters it had when it was shown.
            hidden_ = StripHiddenPrefix(*line);
            cutLine(*line);
            treat(*line);
            if (!line->empty()) {
                prev_ = *line;
                prevLineNo_ = lineNo_;
                hasPrev_ = true;
            }
        }
        // Holds the lines as split, not as cut, because nextLine hands out copies.
        doc_.sourceLines = std::move(lines_);
        // A failure outranks a group left open.
        if (failed_)
            result_.Status = TReadStatus::Failed;
        else if (groupOpen_) {
            result_.Status = TReadStatus::MissingGroupClose;
            result_.Messages.push_back({"This file is missing a group close command.", 0, false});
        }
        return std::move(result_);
    }

private:
    std::optional<std::string> nextLine()
    {
        if (next_ >= lines_.size())
            return std::nullopt;
        // lineNo_ counts from 1 and includes lines taken by readItems, so messages name the line
        // in the file.
        ++lineNo_;
        if (progress_)
            progress_->Update(lineNo_);
        return lines_[next_++];
    }

    // Bytes that do not decode to text would read as deck lines only, an
    // empty form: such a file is refused as a whole.
    void refuseUnencoded()
    {
        // Only the first offending line is reported, with its 1-based number.
        for (std::size_t k = 0; k < lines_.size(); ++k)
            if (!IsFormTextLine(lines_[k])) {
                // The whole message fits 254 characters, as for a file not opened.
                fail(displayName(doc_.FileName).substr(0, 254 - 23) + " is not a QELDAR file.",
                     static_cast<int>(k + 1));
                return;
            }
    }

    static void cutLine(std::string& line)
    {
        if (line.size() > kShortStrMax)
            line.resize(kShortStrMax);
    }

    void fail(std::string text, int line)
    {
        // The true flag marks an error; failed_ ends the loop in Run.
        result_.Messages.push_back({std::move(text), line, true});
        failed_ = true;
    }

    void elementError(const std::string& deckLine, const std::string& line)
    {
        // The message shows the deck line, then the element line.
        fail("****Input Error****\n" + deckLine + "\n" + line, lineNo_);
    }

    TFormElement& newElement(TElementKind kind, int lineNo, const std::string& line)
    {
        TFormElement e;
        e.Kind = kind;
        e.LineNo = lineNo;
        e.DescLine = line;
        // Each element copies the style in force now, so later commands change only later
        // elements.
        e.Style = doc_.Style;
        e.InGroup = groupOpen_;
        // A plain group's members point at it, so hiding the group hides them.
        e.groupIndex = groupOpen_ ? currentGroup_ : -1;
        doc_.Elements.push_back(std::move(e));
        // The reference is into doc_.Elements and may not survive the next element appended, which
        // is why group code keeps indexes instead.
        return doc_.Elements.back();
    }

    // A name in the form is Windows-1252 text; the file system spells it
    // in UTF-8.
    std::optional<std::string> findFile(const std::string& name, const char* prefix, const char* suffix)
    {
        std::optional<std::string> path = files_.Find(cp1252ToUtf8(name));
        if (!path)
            fail(prefix + name + suffix, lineNo_);
        return path;
    }

    void treat(const std::string& line)
    {
        const TLineKind kind = RecognizeLine(line);
        switch (kind) {
        // Deck lines add nothing by themselves; Run keeps them as prev_.
        case TLineKind::Deck:
            return;
        case TLineKind::CheckGroupOpen:
        case TLineKind::RadioGroupOpen:
        case TLineKind::GroupOpen:
            openGroup(kind, line);
            return;
        case TLineKind::GroupClose:
            closeGroup();
            return;
        case TLineKind::FontCmd:
        case TLineKind::TabCmd:
        case TLineKind::AlignCmd:
        case TLineKind::SizeCmd:
        case TLineKind::StyleCmd:
        case TLineKind::ColorCmd:
            // ApplyCommand changes doc_.Style, which only elements created afterwards copy.
            switch (ApplyCommand(kind, line, doc_.Style)) {
            case TCommandResult::Ok:
                break;
            case TCommandResult::InputError:
                fail("***Input Error***   " + line, lineNo_);
                break;
            case TCommandResult::UnknownColor:
                fail("***Unrecognized color***   " + line, lineNo_);
                break;
            }
            return;
        case TLineKind::AppLinkPicture:
        case TLineKind::Picture:
            picture(line, kind == TLineKind::AppLinkPicture);
            return;
        case TLineKind::TextLine:
            text(line);
            return;
        case TLineKind::PageCmd:
            pageCommand(line);
            return;
        case TLineKind::FileElement:
        case TLineKind::ListElement:
        case TLineKind::NumberElement:
            valueElement(kind, line);
            return;
        }
    }

    void openGroup(TLineKind kind, const std::string& line)
    {
        if (groupOpen_) {
            fail("Line " + lineText(lineNo_) + ".  Groups cannot be nested.", lineNo_);
            return;
        }
        const TGroupHead head = ParseGroupHead(line);
        const TElementKind ek = kind == TLineKind::GroupOpen ? ekGroup
                                : kind == TLineKind::CheckGroupOpen ? ekCheckGroup
                                                                    : ekRadioGroup;
        // The index is taken before the append, so it is the new group's own position and its
        // groupIndex points at itself.
        const int index = static_cast<int>(doc_.Elements.size());
        TFormElement& e = newElement(ek, lineNo_, line);
        e.groupIndex = index;
        e.GroupName = head.Name;
        e.Caption = head.Caption;
        // Only a plain group stays open, collecting the following elements until its close line.
        // Check-box and radio groups read their items at once and never open.
        if (ek == ekGroup) {
            e.InGroup = true;
            e.ShownWhenSaved = !hidden_;
            groupOpen_ = true;
            currentGroup_ = index;
            return;
        }
        // The closing character matches the opening one of each group kind.
        readItems(index, ek == ekCheckGroup ? '}' : ')');
    }

    // The item lines of a check-box or radio group, up to its closing line.
    void readItems(int index, char closing)
    {
        // Lines taken here bypass treat: they do not become prev_, and no hidden prefix is
        // stripped. The end of the file also ends the items, with no message.
        while (std::optional<std::string> line = nextLine()) {
            cutLine(*line);
            // Empty lines and comment lines starting "**" are skipped.
            if (line->empty() || line->rfind("**", 0) == 0)
                continue;
            if (line->rfind("*|", 0) != 0) {
                fail("Error in line " + lineText(lineNo_) + ".  Checkbox command expected.", lineNo_);
                return;
            }
            const char first = line->size() > 2 ? (*line)[2] : '\0';
            if (first == '[' || first == '{' || first == '(') {
                fail("Error in line " + lineText(lineNo_) + ".  Groups cannot be nested.", lineNo_);
                return;
            }
            if (first == closing)
                break;
            // A line with no second bar carries no item and is skipped.
            if (line->find('|', 2) == std::string::npos)
                continue;
            std::optional<TGroupItem> item = ParseItemLine(*line);
            if (!item) {
                elementError(doc_.Elements[static_cast<std::size_t>(index)].DescLine, *line);
                return;
            }
            doc_.Elements[static_cast<std::size_t>(index)].Items.push_back(std::move(*item));
        }
        // Items start checked; checking a radio button unchecks the others,
        // so only the last one stays checked.
        TFormElement& g = doc_.Elements[static_cast<std::size_t>(index)];
        // Three radio items, all read checked, leave only the third checked.
        if (g.Kind == ekRadioGroup)
            for (std::size_t k = 0; k + 1 < g.Items.size(); ++k)
                g.Items[k].Checked = false;
    }

    void closeGroup()
    {
        if (!groupOpen_) {
            fail("Line " + lineText(lineNo_) + ".  Groups close command encountered with no open group.", lineNo_);
            return;
        }
        groupOpen_ = false;
        doc_.Elements[static_cast<std::size_t>(currentGroup_)].closed = true;
    }

    void pageCommand(const std::string& line)
    {
        const TPageCommand cmd = ParsePageCommand(line);
        if (cmd.Which == TPageCommand::Background) {
            // An unknown background colour is reported but does not stop reading.
            if (cmd.Color) {
                doc_.hasBackground = true;
                doc_.Background = *cmd.Color;
            } else {
                result_.Messages.push_back({"***Unrecognized color***   " + line, lineNo_, true});
            }
            return;
        }
        // The form-level command always changes; an open group also keeps its own copy.
        std::string& formCmd = cmd.Which == TPageCommand::Before ? doc_.BeforeCommand : doc_.AfterCommand;
        formCmd = cmd.Command;
        if (groupOpen_) {
            TFormElement& g = doc_.Elements[static_cast<std::size_t>(currentGroup_)];
            (cmd.Which == TPageCommand::Before ? g.BeforeCmd : g.AfterCmd) = cmd.Command;
        }
    }

    void text(const std::string& line)
    {
        const TTextLine t = *ParseTextLine(line);
        TFormElement& e = newElement(ekText, lineNo_, line);
        e.Descriptor.Caption = t.Label;
        e.hasField = t.hasField;
        if (t.hasField) {
            e.fieldText = t.fieldText;
            e.HelpNo = t.HelpNo;
            // The length allowed is twice the field text: a field "abc" allows 6.
            e.maxLength = static_cast<int>(2 * t.fieldText.size());
        }
    }

    void picture(const std::string& line, bool linked)
    {
        const TPictureLine p = ParsePictureLine(line, linked);
        if (p.missingQuote) {
            fail("Missing quote character in " + p.Text, lineNo_);
            return;
        }
        std::string path;
        // A quoted picture shows its text and needs no file. An unquoted one names a figure file
        // that must exist, or reading fails and no element is added.
        if (!p.quoted) {
            const std::optional<std::string> found = findFile(p.Text, "Figure file ", " was not found");
            if (!found)
                return;
            path = *found;
        }
        TFormElement& e = newElement(linked ? ekLinkPicture : ekPicture, lineNo_, line);
        e.PictureText = p.Text;
        e.picturePath = path;
        e.isQuoted = p.quoted;
        e.pictureAlign = p.Align;
        // The link number and argument apply only to linked pictures.
        e.LinkNo = linked ? p.LinkNo : 0;
        e.Argument = linked ? p.Argument : std::string();
    }

    void valueElement(TLineKind kind, const std::string& line)
    {
        // The deck line is the last non-empty line, and it must be a deck line.
        if (!hasPrev_ || RecognizeLine(prev_) != TLineKind::Deck) {
            // With no line before it, the message shows an empty deck line.
            elementError(hasPrev_ ? prev_ : std::string(), line);
            return;
        }
        const bool ok = kind == TLineKind::NumberElement ? number(line)
                        : kind == TLineKind::ListElement ? list(line)
                                                         : file(line);
        // number, list and file return true after a failure they reported themselves, so only a
        // malformed pair gets this general message.
        if (!ok && !failed_)
            elementError(prev_, line);
    }

    TFormElement& valueRecord(TElementKind kind, const std::string& line)
    {
        // The deck line's own number, also when empty lines stand between
        // it and the element line, so writing back replaces that line.
        TFormElement& e = newElement(kind, prevLineNo_, line);
        e.DeckLine = prev_;
        return e;
    }

    static void setButton(TFormElement& e, const TLinkTail& link)
    {
        // A link number of 0 means no button.
        e.hasButton = link.LinkNo != 0;
        e.buttonLinkNo = link.LinkNo;
        e.buttonArgument = link.Argument;
    }

    // MORVEX reads a number as a double: NAN, INF and numbers past the
    // doubles would only fill the field with their text or digits.
    static const char* unrunnable(const std::string& text, const std::optional<long double>& v)
    {
        // A long double that parses but is not finite as a double, such as 1e400, is refused.
        if (v)
            return std::isfinite(static_cast<double>(*v)) ? nullptr : " is out of MORVEX's range.";
        long double x = 0;
        // A leading '+' is skipped, since from_chars does not accept one.
        const std::size_t from = text.rfind('+', 0) == 0 ? 1 : 0;
        const auto [end, ec] = std::from_chars(text.data() + from, text.data() + text.size(), x);
        // Text that is not wholly a number is kept as text, with no message.
        if (end != text.data() + text.size())
            return nullptr;
        // The reader takes every text that underflows: out of range is past the top.
        if (ec == std::errc::result_out_of_range)
            return " is out of MORVEX's range.";
        // Texts such as "inf" or "nan" parse to values that are not finite and are reported as not
        // a number.
        return ec == std::errc() && !std::isfinite(x) ? " is not a number." : nullptr;
    }

    bool number(const std::string& line)
    {
        const auto nv = ParseNameValue(prev_);
        const auto n = ParseNumberLine(line);
        if (!nv || !n)
            return false;
        TFormElement& e = valueRecord(ekNumber, line);
        e.VarName = nv->first;
        e.valueText = nv->second;
        const std::optional<long double> v = ParseReal(nv->second);
        if (const char* why = unrunnable(nv->second, v)) {
            fail("Line " + lineText(prevLineNo_) + ".  " + nv->first + "= " + nv->second + why, prevLineNo_);
            // The result is true even though the element was appended, so valueElement adds no
            // second message; fail has already stopped reading.
            return true;
        }
        e.valueIsNumber = v.has_value();
        // A value that is not a number stores 0, and valueIsNumber tells the two cases apart.
        e.Value = v.value_or(0);
        e.Descriptor.Caption = n->Label;
        e.Unit1 = n->Unit1;
        e.Unit2 = n->Unit2;
        e.AddValue = n->Add;
        e.MultValue = n->Mult;
        e.MinValue = n->Min;
        e.MaxValue = n->Max;
        e.Fmt = n->Fmt;
        e.HelpNo = n->HelpNo;
        setButton(e, n->Link);
        return true;
    }

    bool list(const std::string& line)
    {
        std::string var, value;
        bool isAssign = false;
        int unitNo = 0;
        // The deck line is either name=value or an assign line with variable, file name and unit
        // number.
        if (const auto nv = ParseNameValue(prev_)) {
            var = nv->first;
            value = nv->second;
        } else if (const auto a = ParseAssignLine(prev_)) {
            isAssign = true;
            var = a->VarName;
            value = a->FileName;
            unitNo = a->UnitNo;
        } else {
            return false;
        }
        const auto l = ParseListLine(line);
        if (!l)
            return false;
        const std::optional<std::string> path = findFile(l->ListFile, "", " was not found");
        // A missing list file has already failed the read; returning true avoids a second message.
        if (!path)
            return true;
        checkListFile(*path);
        TFormElement& e = valueRecord(ekList, line);
        e.VarName = var;
        e.IsAssign = isAssign;
        // Whole, however long: a hidden element writes it back as read.
        e.ListValue = value;
        e.deckValue = value;
        e.UnitNo = unitNo;
        // Lists and files have single spaces as units.
        e.Unit1 = e.Unit2 = " ";
        e.Descriptor.Caption = l->Label;
        e.ListFile = l->ListFile;
        e.listPath = *path;
        e.ShowCol = l->ShowCol;
        e.ValueCol = l->ValueCol;
        // A ShowCol of 0 or less makes the list hidden, and then its rows are not read.
        e.Shown = l->ShowCol > 0;
        e.HelpNo = l->HelpNo;
        setButton(e, l->Link);
        if (!e.Shown)
            return true;
        static const TListFile noRows;
        const std::optional<TListFile>& read = lists_.Rows(*path);
        const TListFile& rows = read ? *read : noRows;
        e.listItems.reserve(rows.Rows.size());
        for (const std::string& row : rows.Rows)
            e.listItems.push_back(GetListColumn(row, e.ShowCol).value_or(std::string()));
        // A value that is not a number is looked up with key 0.
        const long double keyNumber = ParseReal(e.ListValue).value_or(0);
        const TListMatch m = LookupListRow(rows, e.ValueCol, e.ShowCol, e.ListValue, keyNumber);
        e.ListValue = m.result;
        // A value no row holds chooses no row, so writing back keeps it.
        e.SavedIndex = m.found ? m.rowIndex : -1;
        e.itemIndex = e.SavedIndex;
        return true;
    }

    // A list file without its count of rows would show an empty list.
    void checkListFile(const std::string& path)
    {
        // Rows is nullopt for a file that could not be read or parsed. Such a file is reported
        // once per path, and the message does not stop reading.
        if (lists_.Rows(path) || !damagedLists_.insert(path).second)
            return;
        result_.Messages.push_back(
            {"List file " + displayName(path) + " does not give its number of rows on its first line.", lineNo_, true});
    }

    bool file(const std::string& line)
    {
        const auto a = ParseAssignLine(prev_);
        const auto f = ParseFileLine(line);
        if (!a || !f)
            return false;
        // The file named on the assign line must exist.
        if (!findFile(a->FileName, "", " was not found"))
            return true;
        TFormElement& e = valueRecord(ekFile, line);
        e.VarName = a->VarName;
        e.FileName = a->FileName;
        e.UnitNo = a->UnitNo;
        e.HelpNo = f->HelpNo;
        e.Unit1 = e.Unit2 = " ";
        e.Descriptor.Caption = f->Label;
        return true;
    }

    bool encoded_;
    TFormDocument& doc_;
    TFormFiles& files_;
    TListFiles lists_;
    TReadProgress* progress_;
    TReadResult result_;
    std::vector<std::string> lines_;
    // next_ is the index of the next line to hand out.
    std::size_t next_ = 0;
    int lineNo_ = 0;
    // prev_ and prevLineNo_ hold the last non-empty line treated outside item lists, and its
    // number.
    std::string prev_;
    int prevLineNo_ = 0;
    bool hasPrev_ = false;
    // Whether the current line carried the hidden prefix.
    bool hidden_ = false;
    bool groupOpen_ = false;
    int currentGroup_ = -1;
    bool failed_ = false;
    // List files already reported as damaged.
    std::set<std::string> damagedLists_;
};

} // namespace

bool IsFormTextLine(std::string_view line)
{
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        // Control bytes other than tab, CR, LF, form feed and 0x1A make a line non-text. Every
        // byte 0x20 or above passes, including those past 0x7F.
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A)
            return false;
    }
    return true;
}

TReadResult ReadDeck(std::string_view bytes, const std::string& name, TFormDocument& doc,
                     TFormFiles& files, TReadProgress* progress)
{
    // Only the file name and the before and after commands are reset here.
    doc.FileName = name;
    doc.BeforeCommand.clear();
    doc.AfterCommand.clear();
    return TReader(name, doc, files, progress).Run(bytes);
}

TReadResult ReadDeckFile(const std::string& name, TFormDocument& doc, TFormFiles& files,
                         TReadProgress* progress)
{
    const std::optional<std::string> path = files.Find(name);
    const std::optional<std::string> bytes = path ? files.readBytes(*path) : std::nullopt;
    if (!bytes) {
        doc.FileName = name;
        // The whole message fits 254 characters.
        const std::string shown = displayName(name).substr(0, 254 - 18);
        return {TReadStatus::Failed, {{"Cannot open file " + shown + ".", 0, true}}};
    }
    return ReadDeck(*bytes, name, doc, files, progress);
}

} // namespace mvx::forms
