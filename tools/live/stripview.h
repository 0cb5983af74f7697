// The strip under the pedal's editor, drawn with our toolkit in the pedal's colours: the
// preset (previous, next, the list of all), bypass, input and output meters with clip lamps,
// and what JACK reports (rate, period, round trip, DSP load, xruns).
#pragma once

#include "liveengine.h"

#include "gui/cview.h"

#include <functional>
#include <string>
#include <vector>

namespace korvessa {
namespace live {

/** What the strip shows. */
struct CStripState
{
	std::string szPreset; // "3  KT Left Rhy"
	bool bBypass = false;
	float fIn[2] = {0, 0}, fOut[2] = {0, 0}; // shown peaks, linear
	bool bInClip = false, bOutClip = false;  // lamps lit
	CServerFigures figures;
	std::string szClient;
};

/** What a click on the strip asks for. */
enum class EStripAction
{
	kPrevious,
	kNext,
	kList,
	kBypass
};

class CStripView : public VSTGUI::CView
{
public:
	static constexpr int kWidth = 306;
	static constexpr int kHeight = 96;

	explicit CStripView (std::function<void (EStripAction)> onAction);
	void setState (const CStripState& state);

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;

private:
	std::function<void (EStripAction)> m_OnAction;
	CStripState m_State;
};

/** The list of the factory presets, two columns, over the lower part of the editor. */
class CPresetListView : public VSTGUI::CView
{
public:
	static constexpr int kWidth = 306;
	static constexpr int kRowHeight = 20;

	CPresetListView (std::vector<std::string> names, std::function<void (int)> onChoice);
	static int heightFor (std::size_t nNames) { return static_cast<int> ((nNames + 1) / 2) * kRowHeight + 8; }
	void setCurrent (int nIndex);

	void draw (VSTGUI::CDrawContext* context) override;
	VSTGUI::CMouseEventResult onMouseDown (VSTGUI::CPoint& where,
	                                       const VSTGUI::CButtonState& buttons) override;

private:
	VSTGUI::CRect entryRect (std::size_t nIndex) const;

	std::vector<std::string> m_Names;
	std::function<void (int)> m_OnChoice;
	int m_nCurrent = -1;
};

} // namespace live
} // namespace korvessa
