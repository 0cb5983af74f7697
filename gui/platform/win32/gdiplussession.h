// GDI+ started while anything of ours draws with it: the first session starts it, the last
// one ends it (UI thread).
#pragma once

namespace VSTGUI {

class GdiplusSession
{
public:
	GdiplusSession ();
	~GdiplusSession ();
	GdiplusSession (const GdiplusSession&) = delete;
	GdiplusSession& operator= (const GdiplusSession&) = delete;
	/** False when GDI+ could not be started. */
	bool isStarted () const;
};

} // namespace VSTGUI
