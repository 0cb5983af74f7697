// The Processor's editor operations, passed on to the editor library when the module has one.
#include "editoroperations.h"
#include "processor.h"

namespace Zaze2VST3 {

using namespace Steinberg;

namespace {
// Set from outside and never owned here. While it is null, every Processor editor call below
// returns null, so a module without an editor library gives the host no view.
const ProcessorEditorOperations* g_pEditorOperations = nullptr;
} // namespace

// Replaces the shared pointer for every Processor at once; passing null turns the editor calls off
// again.
void setProcessorEditorOperations(const ProcessorEditorOperations* pOperations)
{
	g_pEditorOperations = pOperations;
}

const ProcessorEditorOperations* processorEditorOperations()
{
	return g_pEditorOperations;
}

IPlugView* PLUGIN_API Processor::createView(FIDString szName)
{
	// The Processor itself is passed, so the library builds the view against this instance.
	return g_pEditorOperations ? g_pEditorOperations->createView(*this, szName) : nullptr;
}

VSTGUI::CView* Processor::createCustomView(VSTGUI::UTF8StringPtr szName,
                                           const VSTGUI::UIAttributes& attributes,
                                           const VSTGUI::IUIDescription* pDescription,
                                           VSTGUI::VST3Editor* pEditor)
{
	return g_pEditorOperations
	           ? g_pEditorOperations->createCustomView(*this, szName, attributes, pDescription, pEditor)
	           : nullptr;
}

VSTGUI::IController* Processor::createSubController(VSTGUI::UTF8StringPtr szName,
                                                    const VSTGUI::IUIDescription* pDescription,
                                                    VSTGUI::VST3Editor* pEditor)
{
	return g_pEditorOperations
	           ? g_pEditorOperations->createSubController(*this, szName, pDescription, pEditor)
	           : nullptr;
}

} // namespace Zaze2VST3
