/*
 * Lays a form out on paper through the abstract TPrintCanvas, one element after another down the
 * page. PrintForm builds a TFormPrinter holding references to the document, canvas and page. Run
 * walks the elements in order, and element dispatches each by kind to label, framed, item and
 * picture. Every row first advances the shared print position with the canvas's newLine, then
 * draws at CurrentY, so y comes only from the canvas. Each x is a screen coordinate times Scale
 * plus LeftMargin, or is centred within avail_.
 */
#include "inputforms/formprint.h"

#include "shell/lib1.h"

namespace mvx::forms {

namespace {

int rnd(long double x)
{
    return static_cast<int>(RoundInt(x));
}

class TFormPrinter {
public:
    // avail_ is the page width less one and a half margins: pageWidth 2000 and LeftMargin 100 give
    // 1850. c8_ is the width of "8" in the document's second font, the padding unit of every
    // frame.
    TFormPrinter(const TFormDocument& doc, TPrintCanvas& c, const TPrintPage& p)
        : doc_(doc), c_(c), p_(p), avail_(p.pageWidth - p.LeftMargin * 3 / 2),
          c8_(c.textWidth(doc.Style.Font(2), "8"))
    {
    }

    void Run()
    {
        for (const TFormElement& e : doc_.Elements) {
            // An element whose group is not Visible is skipped. A group's own groupIndex is its
            // own position, so a hidden group skips itself along with its members.
            if (e.groupIndex >= 0 && !doc_.Elements[static_cast<std::size_t>(e.groupIndex)].Visible)
                continue;
            element(e);
        }
    }

private:
    enum class Mark { None, Check, Radio };

    void element(const TFormElement& e)
    {
        const TFontClass& f2 = e.Style.Font(2);
        switch (e.Kind) {
        case ekGroup:
        case ekCheckGroup:
        case ekRadioGroup: {
            // Paper shows what the screen shows: an empty group takes no
            // room there, whatever names it; a caption is in its group
            // box's font, the items in theirs.
            if (e.box.Height <= 0)
                break;
            TFontClass f = e.Style.Font(1);
            f.Style |= fsUnderline;
            newLine(f);
            c_.Text(labelX(e.Descriptor, f, e.Caption), c_.CurrentY(), f, e.Caption);
            for (std::size_t k = 0; k < e.Items.size(); ++k)
                item(e, e.Items[k], f2, e.Kind == ekCheckGroup ? Mark::Check : Mark::Radio);
            break;
        }
        case ekPicture:
        case ekLinkPicture:
            picture(e);
            break;
        case ekText:
        case ekNumber: {
            const TFontClass& f = e.Style.Font(e.Kind == ekText ? 1 : 2);
            if (!label(e.Descriptor, f))
                break;
            // The value frame and the unit share the label's line, since neither moves the print
            // position.
            if (e.hasControl)
                framed(e.Kind == ekNumber ? e.editText : e.fieldText, e.Control.Left, f);
            if (e.Kind == ekNumber && e.UnitsLabel.Placed)
                c_.Text(labelX(e.UnitsLabel, f, e.UnitsLabel.Caption), c_.CurrentY(), f, e.UnitsLabel.Caption);
            break;
        }
        case ekList:
            if (!e.Shown || !label(e.Descriptor, f2))
                break;
            // An itemIndex of -1 means no row is chosen, and then the label stands without a
            // frame.
            if (e.itemIndex >= 0 && static_cast<std::size_t>(e.itemIndex) < e.listItems.size())
                framed(e.listItems[static_cast<std::size_t>(e.itemIndex)], e.Control.Left, f2);
            break;
        case ekFile:
            if (label(e.Descriptor, f2))
                framed(e.FileName, e.Control.Left, f2);
            break;
        }
    }

    // Each row takes its font's height plus a third of the line height: height 30 and LineHeight
    // 90 advance 60.
    void newLine(const TFontClass& f) { c_.newLine(c_.textHeight(f) + p_.LineHeight / 3); }

    int labelX(const TLabelBox& l, const TFontClass& f, std::string_view text)
    {
        switch (l.Align) {
        case alCenter:
            // Text 250 wide on avail_ 1850 with margin 100 starts at 900.
            return (avail_ - c_.textWidth(f, text)) / 2 + p_.LeftMargin;
        case alRight:
            return avail_ - c_.textWidth(f, text);
        default:
            return rnd(l.rect.Left * p_.Scale) + p_.LeftMargin;
        }
    }

    // A label on a new line; false when the label takes no part.
    bool label(const TLabelBox& l, const TFontClass& f)
    {
        if (!l.Placed)
            return false;
        newLine(f);
        c_.Text(labelX(l, f, l.Caption), c_.CurrentY(), f, l.Caption);
        return true;
    }

    // The frame starts where the field starts, as on screen, so it covers
    // no end of the label before it.
    void framed(std::string_view text, int left, const TFontClass& f)
    {
        // Half an "8" of padding each side: c8_ 10 and text 50 wide give a frame 60 wide, with the
        // text from x+5 to x+55.
        const int x = rnd(left * p_.Scale) + p_.LeftMargin;
        const int y = c_.CurrentY();
        c_.Text(x + c8_ / 2, y, f, text);
        c_.frame({x, y, c_.textWidth(f, text) + c8_, c_.textHeight(f)});
    }

    // The marks stand at twice the caption's x, a little left of the margin.
    void item(const TFormElement& g, const TGroupItem& it, const TFontClass& f, Mark mark)
    {
        newLine(f);
        const int x2 = 2 * labelX(g.Descriptor, f, it.Caption);
        const int y = c_.CurrentY();
        const int gh = c_.textHeight(f);
        // The check box is a square of side 2s centred on (x2, cy). A checked item adds both
        // diagonals, an X, and the caption starts s past the box's right edge.
        if (mark == Mark::Check) {
            const int s = rnd(5 * p_.Scale);
            const int cy = y + gh / 2;
            c_.Line(x2 - s, cy - s, x2 + s, cy - s);
            c_.Line(x2 + s, cy - s, x2 + s, cy + s);
            c_.Line(x2 + s, cy + s, x2 - s, cy + s);
            c_.Line(x2 - s, cy + s, x2 - s, cy - s);
            if (it.Checked) {
                c_.Line(x2 - s, cy - s, x2 + s, cy + s);
                c_.Line(x2 - s, cy + s, x2 + s, cy - s);
            }
            c_.Text(x2 + 2 * s, y, f, it.Caption);
            return;
        }
        // A radio item is an outline of radius r1 with, when checked, a filled dot of radius r2
        // inside. The caption begins r2 past the outline's right edge.
        const int r1 = rnd(4 * p_.Scale), r2 = rnd(2 * p_.Scale);
        c_.circle(x2, y + gh / 2, r1, false);
        if (it.Checked)
            c_.circle(x2, y + gh / 2, r2, true);
        c_.Text(x2 + 2 * r1 + r2, y, f, it.Caption);
    }

    void picture(const TFormElement& e)
    {
        // The row advances by the scaled height plus a full line height. The rectangle then ends
        // at the new CurrentY, so the extra line height stands above the picture.
        c_.newLine(rnd(e.Height * p_.Scale) + p_.LineHeight);
        TRect r;
        r.Left = rnd((avail_ - e.Control.Width * p_.Scale) * 0.5) + p_.LeftMargin;
        r.Width = rnd(e.Control.Width * p_.Scale);
        r.Height = rnd(e.Height * p_.Scale);
        r.Top = c_.CurrentY() - r.Height;
        c_.Picture(e, r);
    }

    const TFormDocument& doc_;
    TPrintCanvas& c_;
    const TPrintPage& p_;
    int avail_;
    int c8_;
};

} // namespace

void PrintForm(const TFormDocument& doc, TPrintCanvas& canvas, const TPrintPage& page)
{
    TFormPrinter(doc, canvas, page).Run();
}

} // namespace mvx::forms
