// The Processor's editor operations, provided by the editor library (editor/) in builds with
// an editor. Without them the Processor answers no view, and the host shows its own generic
// parameter editor.
#pragma once

#include "pluginterfaces/base/funknown.h"

namespace Steinberg {
class IPlugView;
} // namespace Steinberg

namespace VSTGUI {
class CView;
class IController;
class IUIDescription;
class UIAttributes;
class VST3Editor;
} // namespace VSTGUI

namespace Zaze2VST3 {

class Processor;

struct ProcessorEditorOperations
{
	Steinberg::IPlugView* (*createView)(Processor& processor, Steinberg::FIDString szName);
	VSTGUI::CView* (*createCustomView)(Processor& processor, const char* szName,
	                                   const VSTGUI::UIAttributes& attributes,
	                                   const VSTGUI::IUIDescription* pDescription,
	                                   VSTGUI::VST3Editor* pEditor);
	VSTGUI::IController* (*createSubController)(Processor& processor, const char* szName,
	                                            const VSTGUI::IUIDescription* pDescription,
	                                            VSTGUI::VST3Editor* pEditor);
};

// Set once, on the UI thread, before the first Processor is made (null: no editor).
void setProcessorEditorOperations(const ProcessorEditorOperations* pOperations);
const ProcessorEditorOperations* processorEditorOperations();

} // namespace Zaze2VST3
