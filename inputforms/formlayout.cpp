/*
 * Lays out a whole form in one pass over its elements in file order. LayoutForm builds a TLayout,
 * which measures the window font once. For each element it picks the row top with one of three
 * next-row rules, based on the element before it, then sizes that element's label, field, units
 * label, link button or group box. A plain group stays open while the following elements carry its
 * index; they are stacked at the group's bottom with tops relative to the group, and the group
 * grows and widens to hold them. Closing a group fixes its height and raises the document's
 * MaxWidth, which later groups start from and FormClientWidth turns into the window width.
 */
#include "inputforms/formlayout.h"

#include <algorithm>

#include "inputforms/formfile.h"
#include "inputforms/formunits.h"

namespace mvx::forms {

int TFormMetrics::widestTextWidth(const TFontClass& font, const std::vector<std::string>& texts,
                                  std::string_view suffix)
{
    // One buffer holds each text with its suffix appended; the result is the largest width, or 0
    // when the list is empty.
    int widest = 0;
    std::string text;
    for (const std::string& t : texts) {
        text.assign(t).append(suffix);
        widest = std::max(widest, textWidth(font, text));
    }
    return widest;
}

int FontPixelHeight(const TFontClass& font)
{
    // Points to pixels at 96 per inch, rounded to nearest: size 10 gives (960 + 36) / 72 = 13,
    // where 13.33 is exact.
    return (font.Size * 96 + 36) / 72;
}

namespace {

constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

int len(const std::string& s)
{
    return static_cast<int>(s.size());
}

class TLayout {
public:
    TLayout(TFormDocument& doc, TFormMetrics& m, int unitSystem) : doc_(doc), m_(m), unitSystem_(unitSystem)
    {
        // The character width is that of "8" in the window font, the line height is its text
        // height plus 2, and the form's nominal width is 80 of those characters.
        cw_ = m_.textWidth(WindowFont, "8");
        lh_ = m_.textHeight(WindowFont) + 2;
        W_ = 80 * cw_;
        doc_.LineHeight = lh_;
        doc_.CharWidth = cw_;
        // MaxWidth stays -1 until a closed group sets it.
        doc_.MaxWidth = -1;
    }

    void Run()
    {
        for (std::size_t i = 0; i < doc_.Elements.size(); ++i) {
            TFormElement& e = doc_.Elements[i];
            // An open group ends before the first element that is not in it and before any group
            // element, so groups never nest.
            if (open_ >= 0 && (e.groupIndex != open_ || e.isGroupKind()))
                closeGroup();
            place(e, static_cast<int>(i));
            prev_ = static_cast<int>(i);
        }
        // A group still open after the last element is closed here too.
        if (open_ >= 0)
            closeGroup();
    }

private:
    int h(const TFontClass& f) { return m_.textHeight(f); }
    int tw(const TFontClass& f, std::string_view s) { return m_.textWidth(f, s); }
    int w(const TFontClass& f, const std::string& s) { return m_.textWidth(f, s + "  "); }
    // The mean width of one letter: the 52 letters of Alphabet are measured together and divided
    // by 52. Many automatic lefts and widths are a character count times this.
    int avg(const TFontClass& f) { return m_.textWidth(f, Alphabet) / 52; }

    TFormElement& el(int i) { return doc_.Elements[static_cast<std::size_t>(i)]; }
    TRect& group() { return el(open_).box; }

    static const TFontClass& labelFont(const TFormElement& e)
    {
        return e.Style.Font(e.Kind == ekText || e.Kind == ekGroup ? 1 : 2);
    }

    void closeGroup()
    {
        TFormElement& g = el(open_);
        open_ = -1;
        // A group left open at the end of the file stays as it was read.
        if (!g.closed)
            return;
        // A height still equal to EmptyGroupHeight means nothing was stacked into the group.
        if (g.box.Height == EmptyGroupHeight) {
            g.Visible = false;
            g.box.Height = 0;
            // It takes no room: the next row follows the element before it.
            prev_ = beforeGroup_;
            y_ = yBeforeGroup_;
        } else {
            // A group that holds something gets a 5-pixel bottom margin.
            g.box.Height += 5;
        }
        // Later groups start at this width, and FormClientWidth reads it.
        doc_.MaxWidth = std::max(doc_.MaxWidth, g.box.Width);
    }

    // prev lies inside a group: rows continue below that group's top.
    bool prevInGroup() const
    {
        const TFormElement& p = doc_.Elements[static_cast<std::size_t>(prev_)];
        return p.InGroup && p.Kind != ekGroup;
    }
    // Tops inside a group are relative to the group; adding the group's top plus half a line makes
    // the previous element's row absolute.
    int prevGroupTop() { return el(el(prev_).groupIndex).box.Top + lh_ / 2; }

    // Next row for number, list, file and text elements: 5/4 of the previous label's font height
    // below the previous label's top. The first element gets 10.
    void ruleA()
    {
        if (prev_ < 0) {
            y_ = 10;
            return;
        }
        const TFormElement& p = el(prev_);
        if (p.Descriptor.Placed)
            y_ = p.Descriptor.rect.Top + h(labelFont(p)) * 5 / 4;
        if (prevInGroup())
            y_ += prevGroupTop();
    }

    // Next row for pictures: one and a half line heights below the previous label. A previous
    // label that is not placed leaves the row where it was.
    void ruleB()
    {
        if (prev_ < 0) {
            y_ = 10;
            return;
        }
        const TFormElement& p = el(prev_);
        if (!p.Descriptor.Placed)
            return;
        if (prevInGroup())
            y_ += prevGroupTop();
        else
            y_ = p.Descriptor.rect.Top + lh_ + lh_ / 2;
    }

    // Next row for groups, as for pictures, except that a plain group just before leaves the row
    // as it is.
    void ruleC()
    {
        if (prev_ < 0) {
            y_ = 10;
            return;
        }
        const TFormElement& p = el(prev_);
        if (p.Descriptor.Placed && p.Kind != ekGroup)
            y_ = p.Descriptor.rect.Top + lh_ + lh_ / 2;
        if (prevInGroup())
            y_ += prevGroupTop();
    }

    // Stacks a control at the bottom of the open group, which grows.
    void stack(TRect& r, int num, int den)
    {
        // Example: an 18-pixel label at 5/4 grows a 24-pixel group by 22, to 46, and gets the top
        // 24, the group's old height.
        const int grow = r.Height * num / den;
        group().Height += grow;
        r.Top = group().Height - grow;
    }

    void widen(int edge, int margin)
    {
        // This only ever grows the group, and the margin is added only when the edge passes the
        // current width.
        if (edge > group().Width)
            group().Width = edge + margin;
    }

    void place(TFormElement& e, int index)
    {
        switch (e.Kind) {
        case ekNumber:
            ruleA();
            number(e);
            break;
        case ekList:
            ruleA();
            list(e);
            break;
        case ekFile:
            ruleA();
            file(e);
            break;
        case ekText:
            ruleA();
            text(e);
            break;
        case ekPicture:
        case ekLinkPicture:
            ruleB();
            picture(e);
            break;
        case ekGroup:
        case ekCheckGroup:
        case ekRadioGroup:
            // The element and row before the group are kept so that closeGroup can take back an
            // empty plain group.
            beforeGroup_ = prev_;
            yBeforeGroup_ = y_;
            ruleC();
            groupBox(e, index);
            break;
        }
    }

    TLabelBox valueLabel(const TFormElement& e, int extraHeight)
    {
        // The caption read for the element is kept; the label goes on the current row, indented by
        // the first tab.
        TLabelBox d = e.Descriptor;
        d.rect.Left = 2 * cw_ + e.Style.Tabs[0];
        d.rect.Top = y_;
        d.rect.Height = h(e.Style.Font(2)) + extraHeight;
        d.rect.Width = tw(e.Style.Font(2), d.Caption);
        d.Placed = true;
        return d;
    }

    void button(TFormElement& e, int left, int top)
    {
        if (!e.hasButton)
            return;
        // The link button is a square, LinkButtonSize on each side.
        e.Button = {left, top, LinkButtonSize, LinkButtonSize};
        if (e.InGroup)
            widen(e.Button.Right(), 20);
    }

    // An automatic field stands where its rule puts it, or past the end of
    // its label's text where that would cover it.
    static int fieldLeft(const TLabelBox& label, int ruleLeft)
    {
        if (label.Caption.empty())
            return ruleLeft;
        return std::max(ruleLeft, label.rect.Right() + LabelGap);
    }

    void number(TFormElement& e)
    {
        const TFontClass& f2 = e.Style.Font(2);
        const TFontClass& f3 = e.Style.Font(3);
        e.Descriptor = valueLabel(e, 2);
        if (e.InGroup)
            stack(e.Descriptor.rect, 5, 4);
        // A third tab of 0 or more fixes the field's left; the default -999 leaves it automatic.
        const int tab2 = e.Style.Tabs[2];
        e.hasControl = true;
        // Wide enough for the value in either unit system, so that it shows
        // whole when the form opens and after a switch.
        const int text = std::max(tw(f2, NumberFieldText(e, 1)), tw(f2, NumberFieldText(e, 2)));
        e.Control = {tab2 >= 0 ? tab2 : fieldLeft(e.Descriptor, (len(e.Descriptor.Caption) + 1) * avg(f2)),
                     e.Descriptor.rect.Top, std::max(10 * avg(f2), text + FieldFrameWidth), h(f2) + 2};
        TLabelBox& u = e.UnitsLabel;
        // The units label shows the unit of whichever system the form currently shows.
        u.Caption = UnitSystemShown(unitSystem_) == usPrimary ? e.Unit1 : e.Unit2;
        u.Placed = true;
        // The units label starts one average character past the field.
        u.rect = {e.Control.Right() + avg(f3), e.Descriptor.rect.Top, tw(f3, u.Caption), h(f3) + 2};
        if (e.InGroup)
            widen(u.rect.Right(), 20);
        // The button sits 10 pixels past the units label and 1 pixel higher.
        button(e, u.rect.Right() + 10, u.rect.Top - 1);
    }

    void list(TFormElement& e)
    {
        const TFontClass& f2 = e.Style.Font(2);
        e.Descriptor = valueLabel(e, 4);
        if (e.Shown) {
            if (e.InGroup) {
                stack(e.Descriptor.rect, 4, 3);
                widen(e.Descriptor.rect.Right() + 20, 0);
            }
        } else {
            // A hidden list has no label. In a group its top is the group's current bottom, and
            // the group does not grow for it.
            e.Descriptor.Caption.clear();
            e.Descriptor.rect.Height = 0;
            e.Descriptor.rect.Width = 0;
            e.Descriptor.Placed = false;
            if (e.InGroup)
                e.Descriptor.rect.Top = group().Height;
        }
        // Items are measured with two trailing blanks, and the control is 20 pixels wider than the
        // widest.
        const int widest = m_.widestTextWidth(f2, e.listItems, "  ");
        const int tab2 = e.Style.Tabs[2];
        // The control geometry is computed even for a hidden list, which shows no control.
        e.hasControl = e.Shown;
        e.Control.Width = widest + 20;
        e.Control.Left = tab2 >= 0 ? tab2 : fieldLeft(e.Descriptor, (len(e.Descriptor.Caption) + 2) * avg(f2));
        if (e.InGroup)
            widen(e.Control.Right() + 20, 0);
        // The list control starts 4 pixels above its label's top.
        e.Control.Top = e.Descriptor.rect.Top - 4;
        e.Control.Height = h(f2);
        button(e, e.Control.Right() + 10, e.Control.Top);
    }

    void file(TFormElement& e)
    {
        const TFontClass& f2 = e.Style.Font(2);
        e.Descriptor = valueLabel(e, 2);
        if (e.InGroup) {
            stack(e.Descriptor.rect, 5, 4);
            widen(e.Descriptor.rect.Right() + 20, 0);
        }
        e.hasControl = true;
        // The file field's automatic left counts window character widths rather than average
        // letters.
        e.Control = {fieldLeft(e.Descriptor, (len(e.Descriptor.Caption) + 2) * cw_), e.Descriptor.rect.Top,
                     std::max((len(e.FileName) + 1) * avg(f2), tw(f2, e.FileName) + FieldFrameWidth), h(f2) + 2};
    }

    void text(TFormElement& e)
    {
        const TFontClass& f1 = e.Style.Font(1);
        // A description line that does not parse is measured as an empty text line.
        const TTextLine t = ParseTextLine(e.DescLine).value_or(TTextLine{});
        TLabelBox& d = e.Descriptor;
        d.Placed = true;
        d.Align = f1.Align;
        d.rect.Top = y_;
        // Left-aligned labels are indented by the first tab; the others start at two characters
        // and reach the 80-character width.
        d.rect.Left = d.Align == alLeft ? 2 * cw_ + e.Style.Tabs[0] : 2 * cw_;
        d.rect.Width = W_ - d.rect.Left;
        d.rect.Height = h(f1);
        // Inside a group the label is only as wide as its text and is stacked by its own height.
        if (e.InGroup) {
            d.rect.Width = tw(f1, t.Whole);
            group().Height += d.rect.Height;
            d.rect.Top = group().Height - d.rect.Height;
            widen(d.rect.Right() + 20, 0);
        }
        if (!e.hasField)
            return;
        e.hasControl = true;
        // The field's width is that of its width text plus two blanks.
        e.Control.Width = w(f1, t.widthText);
        // The frame takes a pixel above and below the text.
        e.Control.Height = h(f1) + 2;
        if (e.Style.Tabs[1] >= 0) {
            e.Control.Left = e.Style.Tabs[1];
        } else if (d.Align == alLeft) {
            const TLabelBox shown{d.Caption, {d.rect.Left, d.rect.Top, tw(f1, d.Caption), d.rect.Height}, true, alLeft};
            e.Control.Left = fieldLeft(shown, (len(d.Caption) + 1) * avg(f1) + 2 * cw_ + e.Style.Tabs[0]);
        } else {
            const bool centre = d.Align == alCenter;
            d.Align = alLeft;
            d.rect.Width = w(f1, d.Caption);
            d.rect.Left = centre ? (W_ - d.rect.Width - e.Control.Width) / 2 : W_ - d.rect.Width - e.Control.Width;
            e.Control.Left = 2 * cw_ + d.rect.Right();
        }
        e.Control.Top = d.rect.Top;
    }

    void picture(TFormElement& e)
    {
        int bw = 0, bh = 0;
        // A quoted text is drawn in the picture font, with 5 pixels added to its height. An
        // unreadable bitmap gives a 0 by 0 picture.
        if (e.isQuoted) {
            bw = tw(PictureTextFont, e.PictureText + "  ");
            bh = h(PictureTextFont) + 5;
        } else if (const auto size = m_.pictureSize(e.picturePath)) {
            bw = std::max(0, size->first);
            bh = std::max(0, size->second);
        }
        e.Height = bh;
        e.hasControl = true;
        e.Control = {0, y_, bw, bh};
        switch (e.pictureAlign) {
        case paLeft: e.Control.Left = 5; break;
        case paRight: e.Control.Left = W_ - bw - 5; break;
        default: e.Control.Left = (W_ - bw) / 2 + 2 * cw_; break;
        }
        // A picture wider than the form is clamped to start at 0.
        e.Control.Left = std::max(0, e.Control.Left);
        if (e.InGroup) {
            group().Height += bh + lh_ / 2;
            e.Control.Top = group().Height - bh - lh_ / 2;
            // Here the group widens only when the picture comes within 20 pixels of the group's
            // right side, and then it keeps a 5-pixel margin.
            if (e.Control.Right() + 20 > group().Width)
                group().Width = e.Control.Right() + 5;
        }
        // An empty, off-screen label whose top is a line above the picture's bottom. With it, the
        // next rule puts the next row below the picture, e.g. ruleB gives the picture bottom plus
        // half a line.
        e.Descriptor = {{}, {-10, e.Control.Top + bh - lh_, 0, h(e.Style.Font(2))}, true, alLeft};
    }

    void groupBox(TFormElement& e, int index)
    {
        // Groups start as wide as the widest closed group so far, or the 80-character width before
        // any group is closed.
        e.box = {2 * cw_, y_, doc_.MaxWidth > 0 ? doc_.MaxWidth : W_, EmptyGroupHeight};
        e.Visible = true;
        if (e.Kind == ekGroup) {
            // A plain group's marker label sits a line above its bottom. The group is left open
            // for the elements after it.
            e.Descriptor = {"x", {-10, e.box.Top + e.box.Height - lh_, 0, h(e.Style.Font(1))}, true, alLeft};
            open_ = index;
            return;
        }
        const TFontClass& f2 = e.Style.Font(2);
        // d shifts the items by the caption's pixel height less a line. It is raised until the
        // first item, at 20 + d, is no higher than the style's content top. Example: 13 - 18 = -5,
        // then a content top of 20 adds 5, giving d = 0.
        int d = FontPixelHeight(e.Style.Font(1)) - lh_;
        // The items start below the caption and the frame line.
        d += std::max(0, m_.groupContentTop(e.Style.Font(1), !e.Caption.empty()) - (20 + d));
        int n = 0;
        for (TGroupItem& item : e.Items) {
            ++n;
            item.rect = {10, 20 * n + d, (len(item.Caption) + 5) * avg(f2), ItemHeight};
            if (item.rect.Width > e.box.Width)
                e.box.Width = item.rect.Width + 20;
        }
        // Example: two items with d = 0 give 40 + 24 = 64 pixels.
        e.box.Height = 20 * n + EmptyGroupHeight + d;
        e.Descriptor = {"x", {-10, e.box.Top + e.box.Height - lh_, 0, h(f2)}, true, alLeft};
    }

    TFormDocument& doc_;
    TFormMetrics& m_;
    int unitSystem_;
    int cw_ = 0, lh_ = 0, W_ = 0;
    // The current row top.
    int y_ = 10;
    // The index of the element placed last, -1 before the first.
    int prev_ = -1;
    // The index of the open plain group, -1 when none is open.
    int open_ = -1;
    int beforeGroup_ = -1, yBeforeGroup_ = 10;
};

} // namespace

void LayoutForm(TFormDocument& doc, TFormMetrics& metrics, int unitSystem)
{
    TLayout(doc, metrics, unitSystem).Run();
}

std::optional<int> FormClientWidth(const TFormDocument& doc)
{
    // A MaxWidth of 100 or less, including -1 when no group was closed, leaves the window at its
    // own width.
    if (doc.MaxWidth <= 100)
        return std::nullopt;
    // The group's left indent plus a 30-pixel margin. Example: MaxWidth 500 and CharWidth 8 give
    // 546.
    return doc.MaxWidth + 2 * doc.CharWidth + 30;
}

} // namespace mvx::forms
