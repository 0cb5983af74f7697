// The editor a host gets from the Processor: which editor a host gets (the views and sub-controllers
// the description asks for are made in customviewfactory.cpp). UI thread.
#include "processoreditor.h"

#include "hostbinding/processor.h"

#include "kestcustomview.h"
#include "vst3editorqv.h"

#include "gui/cbitmap.h"
#include "plugincore/plugin.h"
#include "sdk/moduleentry.h"

#include <cstring>

namespace Zaze2VST3 {

using namespace Steinberg;

namespace {
// The module's own resources (on Windows, looked up through the instance handle DllMain
// kept), then the bundle's Contents/Resources beside the folder of the module's binary.
void findEditorResources()
{
#if defined(_WIN32)
	if (!VSTGUI::CBitmap::getResourceModule())
		VSTGUI::CBitmap::setResourceModule(getModuleHandle());
#endif
	if (VSTGUI::CBitmap::getResourceFolder().empty())
		VSTGUI::CBitmap::setResourceFolder(getModuleDirectory() + "../Resources/");
}
} // namespace

void useProcessorEditor()
{
	static const ProcessorEditorOperations operations = {&ProcessorEditor::createView,
	                                                     &ProcessorEditor::createCustomView,
	                                                     &ProcessorEditor::createSubController};
	setProcessorEditorOperations(&operations);
}

IPlugView* ProcessorEditor::createView(Processor& processor, FIDString szName)
{
	CPlugIn* pPlugIn = processor.m_pPlugIn;
	if (!pPlugIn)
		return nullptr;
	if (!szName || std::strcmp(szName, Vst::ViewType::kEditor) != 0)
		return nullptr;
	if (!pPlugIn->m_bUseEditor)
		return nullptr;

	CGuiMessageRecord query;
	query.m_uCode = kGuiQueryCustomEditor;
	query.m_bCustomEditor = false;
	pPlugIn->editorMessage(&query);
	if (query.m_bCustomEditor)
	{
		ViewRect size(0, 0, 100, 100);
		auto* pView = new CKestCustomView(&processor, &size);
		pView->m_pPlugIn = pPlugIn;
		return pView;
	}

	findEditorResources();
	auto* pEditor = new VST3EditorQV(&processor, "Editor", "kest.uidesc");
	// A missing or damaged description: no editor, and the host shows its generic one.
	if (!pEditor->isDescriptionLoaded())
	{
		pEditor->release();
		return nullptr;
	}
	pEditor->m_nKnobMode = pPlugIn->m_nKnobMode;
	pEditor->setPlugIn(pPlugIn);
	return pEditor;
}

} // namespace Zaze2VST3
