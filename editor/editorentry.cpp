// Linked into a module with an editor: its Processors answer with the editor from the start.
#include "processoreditor.h"

namespace {
const bool g_bEditorInstalled = (Zaze2VST3::useProcessorEditor(), true);
} // namespace
