#include "inputforms/formgroups.h"

#include "inputforms/formfile.h"
#include "inputforms/formlayout.h"

namespace mvx::forms {

namespace {

// Commands of four characters or fewer are not run, so they neither take
// over nor clear the form's commands.
bool isCommand(const std::string& cmd)
{
    return cmd.size() > 4;
}

void moveElement(TFormElement& e, int shift)
{
    if (e.isGroupKind()) {
        e.box.Top += shift;
        return;
    }
    if (e.InGroup)
        return;
    e.Descriptor.rect.Top += shift;
    if (e.Kind == ekNumber)
        e.UnitsLabel.rect.Top += shift;
    if (e.hasControl)
        e.Control.Top += shift;
    if (e.hasButton)
        e.Button.Top += shift;
}

TGroupItem& itemOf(TFormDocument& doc, int element, int item)
{
    return doc.Elements[static_cast<std::size_t>(element)].Items[static_cast<std::size_t>(item)];
}

// The first group of any kind with that name, or none.
TFormElement* findGroup(TFormDocument& doc, const std::string& upperName)
{
    for (TFormElement& e : doc.Elements)
        if (e.isGroupKind() && upperAscii(e.GroupName) == upperName)
            return &e;
    return nullptr;
}

void alignLinkButtons(TFormDocument& doc)
{
    bool any = false;
    for (const TFormElement& e : doc.Elements)
        any = any || e.hasButton;
    if (!any)
        return;
    // With no group closed there is no widest group yet: the buttons go
    // past the content width, not over the labels at the left.
    if (doc.MaxWidth <= 0)
        doc.MaxWidth = 80 * doc.CharWidth;
    doc.MaxWidth += LinkButtonSpace + 10;
    for (TFormElement& e : doc.Elements)
        if (e.hasButton)
            e.Button.Left = doc.MaxWidth - LinkButtonSpace - 5;
}

// The check box's state from the saved visibility of its first group.
void checkStartState(TFormDocument& doc, int element, int item, const TFormElement& g)
{
    const bool f = itemOf(doc, element, item).ShowWhenOn[0];
    if (!g.ShownWhenSaved) {
        SetItemChecked(doc, element, item, !f);
    } else if (g.Kind == ekGroup) {
        // Toggled back and forth so the item's groups are applied whatever
        // its state was.
        SetItemChecked(doc, element, item, f);
        SetItemChecked(doc, element, item, !f);
        SetItemChecked(doc, element, item, f);
    } else {
        SetItemChecked(doc, element, item, f);
    }
}

} // namespace

void ShowGroup(TFormDocument& doc, std::string_view name, bool show)
{
    const std::string n = upperAscii(name);
    int shift = 0;
    for (TFormElement& e : doc.Elements) {
        // Every group of the name changes: one already in the state asked
        // for leaves the others to change all the same, or a later one
        // would keep its state, and its commands, whatever the item says.
        if (e.isGroupKind() && upperAscii(e.GroupName) == n) {
            if (!show) {
                if (isCommand(e.BeforeCmd))
                    doc.BeforeCommand.clear();
                if (isCommand(e.AfterCmd))
                    doc.AfterCommand.clear();
            }
            if (e.Visible != show) {
                e.Visible = show;
                // Several groups of one name each move what follows them.
                shift += show ? e.box.Height : -e.box.Height;
                if (show && isCommand(e.BeforeCmd))
                    doc.BeforeCommand = e.BeforeCmd;
                if (show && isCommand(e.AfterCmd))
                    doc.AfterCommand = e.AfterCmd;
            }
        }
        if (shift != 0)
            moveElement(e, shift);
    }
}

void CheckBoxClicked(TFormDocument& doc, int element, int item)
{
    const TGroupItem it = itemOf(doc, element, item);
    for (std::size_t i = 0; i < it.GroupNames.size(); ++i)
        ShowGroup(doc, it.GroupNames[i], it.Checked == it.ShowWhenOn[i]);
    doc.Modified = true;
}

void RadioButtonClicked(TFormDocument& doc, int element, int item)
{
    const std::vector<TGroupItem> siblings = doc.Elements[static_cast<std::size_t>(element)].Items;
    for (const TGroupItem& s : siblings)
        for (const std::string& name : s.GroupNames)
            ShowGroup(doc, name, false);
    const TGroupItem& it = siblings[static_cast<std::size_t>(item)];
    for (std::size_t i = 0; i < it.GroupNames.size(); ++i)
        ShowGroup(doc, it.GroupNames[i], it.ShowWhenOn[i]);
    doc.Modified = true;
}

void SetItemChecked(TFormDocument& doc, int element, int item, bool checked)
{
    TGroupItem& it = itemOf(doc, element, item);
    if (it.Checked == checked)
        return;
    it.Checked = checked;
    CheckBoxClicked(doc, element, item);
}

void ChooseRadioItem(TFormDocument& doc, int element, int item)
{
    std::vector<TGroupItem>& items = doc.Elements[static_cast<std::size_t>(element)].Items;
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k].Checked = static_cast<int>(k) == item;
    RadioButtonClicked(doc, element, item);
}

std::vector<TFormMessage> PostLoadPass(TFormDocument& doc)
{
    std::vector<TFormMessage> messages;
    alignLinkButtons(doc);
    if (doc.MaxWidth > 0)
        for (TFormElement& e : doc.Elements)
            if (e.isGroupKind())
                e.box.Width = doc.MaxWidth;

    bool stopped = false;
    for (std::size_t g = 0; g < doc.Elements.size() && !stopped; ++g) {
        if (doc.Elements[g].Kind != ekCheckGroup && doc.Elements[g].Kind != ekRadioGroup)
            continue;
        const bool radio = doc.Elements[g].Kind == ekRadioGroup;
        const int element = static_cast<int>(g);
        int chosen = -1;
        for (std::size_t i = 0; i < doc.Elements[g].Items.size() && !stopped; ++i) {
            const std::vector<std::string> names = doc.Elements[g].Items[i].GroupNames;
            for (std::size_t k = 0; k < names.size(); ++k) {
                const TFormElement* target = findGroup(doc, upperAscii(names[k]));
                if (!target) {
                    messages.push_back({"Group " + names[k].substr(0, 60) + " is not defined.", 0, true});
                    stopped = true;
                    continue;
                }
                if (k != 0)
                    continue;
                if (radio) {
                    // The item whose first group was saved shown is the chosen one.
                    if (target->ShownWhenSaved)
                        chosen = static_cast<int>(i);
                } else {
                    checkStartState(doc, element, static_cast<int>(i), *target);
                }
            }
        }
        if (radio && !stopped) {
            if (chosen >= 0) {
                ChooseRadioItem(doc, element, chosen);
            } else {
                for (TGroupItem& it : doc.Elements[g].Items) {
                    it.Checked = false;
                    for (const std::string& name : it.GroupNames)
                        ShowGroup(doc, name, false);
                }
            }
        }
    }
    doc.Modified = false;
    return messages;
}

} // namespace mvx::forms
