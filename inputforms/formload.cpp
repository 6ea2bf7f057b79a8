/*
 * Both readers parse the file into the document and hand the result to finish. finish lays out the
 * form, calls InitFields with the unit system and, after a clean read, appends the post-load
 * pass's messages to the reader's.
 */
#include "inputforms/formload.h"

#include "inputforms/formgroups.h"
#include "inputforms/formunits.h"

namespace mvx::forms {

namespace {

TReadResult finish(TReadResult result, TFormDocument& doc, TFormMetrics& metrics, int unitSystem)
{
    // A failed read is returned as it is, with no layout or field set-up.
    if (result.Status == TReadStatus::Failed)
        return result;
    LayoutForm(doc, metrics, unitSystem);
    InitFields(doc, unitSystem);
    // Only an Ok status runs the post-load pass; any other status keeps just the reader's
    // messages.
    if (result.Status == TReadStatus::Ok)
        for (TFormMessage& m : PostLoadPass(doc))
            result.Messages.push_back(std::move(m));
    // Cleared last, so the form opens unmodified whatever the steps before it set.
    doc.Modified = false;
    return result;
}

} // namespace

TReadResult ReadForm(const std::string& name, TFormDocument& doc, TFormFiles& files,
                     TFormMetrics& metrics, int unitSystem, TReadProgress* progress)
{
    return finish(ReadDeckFile(name, doc, files, progress), doc, metrics, unitSystem);
}

TReadResult ReadFormBytes(std::string_view bytes, const std::string& name, TFormDocument& doc,
                          TFormFiles& files, TFormMetrics& metrics, int unitSystem,
                          TReadProgress* progress)
{
    return finish(ReadDeck(bytes, name, doc, files, progress), doc, metrics, unitSystem);
}

} // namespace mvx::forms
