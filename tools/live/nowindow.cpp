/*
 * Window factory for builds with no window: create always answers null and sets szError.
 */
#include "livewindow.h"

namespace korvessa {
namespace live {

std::unique_ptr<CLiveWindow> CLiveWindow::create (CLiveApp&, std::string& szError)
{
	szError = "this build of korvessa-live has no window";
	return nullptr;
}

} // namespace live
} // namespace korvessa
