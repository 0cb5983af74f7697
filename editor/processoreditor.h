// The editor library's side of the Processor's editor operations: the editor a host gets, and
// the framework's own views and pad sub-controllers a description asks for.
// UI thread.
#pragma once

#include "hostbinding/editoroperations.h"

#include "pluginterfaces/base/funknown.h"

namespace Zaze2VST3 {

struct ProcessorEditor
{
	static Steinberg::IPlugView* createView(Processor& processor, Steinberg::FIDString szName);
	static VSTGUI::CView* createCustomView(Processor& processor, const char* szName,
	                                       const VSTGUI::UIAttributes& attributes,
	                                       const VSTGUI::IUIDescription* pDescription,
	                                       VSTGUI::VST3Editor* pEditor);
	static VSTGUI::IController* createSubController(Processor& processor, const char* szName,
	                                                const VSTGUI::IUIDescription* pDescription,
	                                                VSTGUI::VST3Editor* pEditor);
};

// Hands every Processor these operations (the module does it when it is loaded).
void useProcessorEditor();

} // namespace Zaze2VST3
