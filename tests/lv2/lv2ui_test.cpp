// The LV2 UI as an X11 host without a toolkit drives it: made with instance-access inside the
// host's window, served by the idle interface, turned with synthetic pointer input (XTest).
// Edits arrive as port writes; a port value the host sends redraws the control.
#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The Tone (Mids) knob, the Volume knob and the LowCut On (IncapFilter) button, in editor pixels.
constexpr int kToneX = 152, kToneY = 78;
constexpr int kVolumeX = 231, kVolumeY = 77;
constexpr int kLowCutOnX = 40, kLowCutOnY = 369;

struct CPortWrite
{
	uint32_t uPort;
	float fValue;
};

class CUiHost
{
public:
	CUiHost ()
	{
		m_pDisplay = XOpenDisplay (nullptr);
		if (!m_pDisplay)
			return;
		// The window is created at the root's origin, so the editor pixel constants below can be
		// passed to XTest as screen coordinates; its 306×426 size is the size the first test
		// expects the editor to report.
		m_Window = XCreateSimpleWindow (m_pDisplay, DefaultRootWindow (m_pDisplay), 0, 0, 306, 426, 0, 0, 0);
		XMapWindow (m_pDisplay, m_Window);
		XSync (m_pDisplay, False);

		m_Map.handle = this;
		// A capture-free lambda so it converts to the plain function pointer LV2 expects; the host
		// object travels through the handle instead.
		m_Map.map = [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
			auto& ids = static_cast<CUiHost*> (h)->m_Ids;
			auto it = ids.find (uri);
			// Unknown URIs get a number derived from the map's size, so each new URI gets a
			// distinct, nonzero ID and repeat lookups return the same one.
			return it != ids.end () ? it->second : (ids[uri] = static_cast<LV2_URID> (ids.size () + 1));
		};
		m_pWorld = lilv_world_new ();
		lilv_world_load_all (m_pWorld);
		LilvNode* uri = lilv_new_uri (m_pWorld, LV2_URI);
		// The plug-in comes from whatever bundles lilv finds on the LV2 path; if the URI is not
		// installed the constructor stops here and hasInstance() reports false.
		m_pPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (m_pWorld), uri);
		lilv_node_free (uri);
		if (!m_pPlugin)
			return;
		m_MapFeature = {LV2_URID__map, &m_Map};
		const LV2_Feature* features[] = {&m_MapFeature, nullptr};
		// Only URID map is offered to the DSP instance, at 48 kHz; the UI later reaches this
		// instance's handle through instance-access.
		m_pInstance = lilv_plugin_instantiate (m_pPlugin, 48000.0, features);
		if (!m_pInstance)
			return;
		const uint32_t nPorts = lilv_plugin_get_num_ports (m_pPlugin);
		m_Values.assign (nPorts, 0.0f);
		// Fills each port's default value; ports without a default come back as NaN, which the
		// loop turns into 0.
		lilv_plugin_get_port_ranges_float (m_pPlugin, nullptr, nullptr, m_Values.data ());
		for (uint32_t i = 0; i < nPorts; ++i)
		{
			const LilvPort* port = lilv_plugin_get_port_by_index (m_pPlugin, i);
			// Builds the symbol-to-index table behind port(), so tests name ports by symbol rather
			// than hard-coded indices.
			m_Index[lilv_node_as_string (lilv_port_get_symbol (m_pPlugin, port))] = i;
			if (std::isnan (m_Values[i]))
				m_Values[i] = 0.0f;
		}
	}

	~CUiHost ()
	{
		// Teardown runs in reverse of setup: the UI is cleaned up before the instance it points
		// into is freed, and before dlclose unloads the code that cleanup runs.
		if (m_pUi && m_pUiDescriptor)
			m_pUiDescriptor->cleanup (m_pUi);
		if (m_pInstance)
			lilv_instance_free (m_pInstance);
		if (m_pUiLibrary)
			dlclose (m_pUiLibrary);
		if (m_pWorld)
			lilv_world_free (m_pWorld);
		if (m_pDisplay)
		{
			XDestroyWindow (m_pDisplay, m_Window);
			XCloseDisplay (m_pDisplay);
		}
	}

	bool hasDisplay () const { return m_pDisplay != nullptr; }
	bool hasInstance () const { return m_pInstance != nullptr; }
	// map::at throws std::out_of_range for an unknown symbol, which fails the test instead of
	// writing to a wrong port.
	uint32_t port (const char* szSymbol) const { return m_Index.at (szSymbol); }

	// The plug-in's UI in the window, as hosts make an X11 UI.
	bool openUi (float fScale = 0.0f)
	{
		// The X11 UI's binary, bundle and URI (the collection is ours to free).
		LilvUIs* uis = lilv_plugin_get_uis (m_pPlugin);
		LilvNode* x11 = lilv_new_uri (m_pWorld, LV2_UI__X11UI);
		std::string szBinary, szBundle, szUiUri;
		LILV_FOREACH (uis, it, uis)
		{
			const LilvUI* ui = lilv_uis_get (uis, it);
			if (!lilv_ui_is_a (ui, x11))
				continue;
			// Each X11 UI overwrites the previous one, so with several the last listed is used.
			char* szPath = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (ui)), nullptr);
			szBinary = szPath;
			lilv_free (szPath);
			szPath = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (ui)), nullptr);
			szBundle = szPath;
			lilv_free (szPath);
			szUiUri = lilv_node_as_uri (lilv_ui_get_uri (ui));
		}
		lilv_node_free (x11);
		lilv_uis_free (uis);
		if (szBinary.empty ())
			return false;
		m_pUiLibrary = dlopen (szBinary.c_str (), RTLD_NOW | RTLD_LOCAL);
		if (!m_pUiLibrary)
			return false;
		auto pEntry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (m_pUiLibrary, "lv2ui_descriptor"));
		// Walks the descriptor indices until the entry returns null or one matches the chosen UI
		// URI; if none matches the loop ends with a null descriptor and openUi fails.
		for (uint32_t i = 0; pEntry && (m_pUiDescriptor = pEntry (i)); ++i)
			if (szUiUri == m_pUiDescriptor->URI)
				break;
		if (!m_pUiDescriptor)
			return false;
		m_Resize.handle = this;
		m_Resize.ui_resize = [] (LV2UI_Feature_Handle h, int w, int hgt) -> int {
			static_cast<CUiHost*> (h)->m_nWidth = w;
			static_cast<CUiHost*> (h)->m_nHeight = hgt;
			return 0;
		};
		// The X11 window ID itself is passed in the pointer-sized data field, which is how the
		// parent feature carries a native window.
		m_ParentFeature = {LV2_UI__parent, reinterpret_cast<void*> (m_Window)};
		m_InstanceFeature = {LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (m_pInstance)};
		m_ResizeFeature = {LV2_UI__resize, &m_Resize};
		m_fScale = fScale;
		// The scale option points at m_fScale, a member, so the value stays readable for as long
		// as the UI lives.
		m_Options[0] = {LV2_OPTIONS_INSTANCE,
		                0,
		                m_Map.map (this, LV2_UI__scaleFactor),
		                sizeof (float),
		                m_Map.map (this, LV2_ATOM__Float),
		                &m_fScale};
		// An all-zero option ends the options array.
		m_Options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
		m_OptionsFeature = {LV2_OPTIONS__options, m_Options};
		// With no scale the options slot is null, which ends the array early, so the UI sees four
		// features and no scale factor.
		const LV2_Feature* features[] = {&m_ParentFeature,
		                                 &m_InstanceFeature,
		                                 &m_ResizeFeature,
		                                 &m_MapFeature,
		                                 fScale > 0.0f ? &m_OptionsFeature : nullptr,
		                                 nullptr};
		const auto write = [] (LV2UI_Controller c, uint32_t uPort, uint32_t uSize, uint32_t uFormat,
		                       const void* pBuffer) {
			// Only float control writes (format 0, four bytes) are recorded; atom or event writes
			// are dropped.
			if (uFormat == 0 && uSize == sizeof (float))
				static_cast<CUiHost*> (c)->m_Writes.push_back ({uPort, *static_cast<const float*> (pBuffer)});
		};
		m_pUi = m_pUiDescriptor->instantiate (m_pUiDescriptor, LV2_URI, szBundle.c_str (), write, this,
		                                      &m_Widget, features);
		if (!m_pUi)
			return false;
		m_pIdle = static_cast<const LV2UI_Idle_Interface*> (
		    m_pUiDescriptor->extension_data ? m_pUiDescriptor->extension_data (LV2_UI__idleInterface)
		                                    : nullptr);
		// The idle interface is required because this host has no toolkit loop; idle() calls
		// through m_pIdle without a check.
		return m_pIdle != nullptr;
	}

	// Idle calls, as a host's UI loop makes them, for a while.
	void idle (int nMs)
	{
		const auto tEnd = std::chrono::steady_clock::now () + std::chrono::milliseconds (nMs);
		while (std::chrono::steady_clock::now () < tEnd)
		{
			// Each pass lets the UI handle its X events and redraw; with a 5 ms sleep, idle(50)
			// gives it about ten passes.
			m_pIdle->idle (m_pUi);
			std::this_thread::sleep_for (std::chrono::milliseconds (5));
		}
	}

	void portEvent (uint32_t uPort, float fValue)
	{
		// Format 0 with a float-sized buffer is the same shape of control-port update a host sends
		// after a DSP value changes.
		m_pUiDescriptor->port_event (m_pUi, uPort, sizeof (float), 0, &fValue);
	}

	void moveTo (int x, int y)
	{
		XTestFakeMotionEvent (m_pDisplay, DefaultScreen (m_pDisplay), x, y, CurrentTime);
		XFlush (m_pDisplay);
	}
	void button (int x, int y, bool bDown)
	{
		moveTo (x, y);
		// Button 1 is the left button; the pointer is moved first so the press lands at the given
		// point.
		XTestFakeButtonEvent (m_pDisplay, 1, bDown ? True : False, CurrentTime);
		XFlush (m_pDisplay);
	}

	// The window's pixels around a point.
	std::vector<unsigned long> pixels (int x, int y, int nRadius)
	{
		std::vector<unsigned long> v;
		// Reads a 2r×2r square centred on the point, e.g. r=20 gives 1600 pixels; a failed read
		// returns an empty vector.
		XImage* pImage = XGetImage (m_pDisplay, m_Window, x - nRadius, y - nRadius, 2 * nRadius, 2 * nRadius,
		                            AllPlanes, ZPixmap);
		if (!pImage)
			return v;
		for (int j = 0; j < 2 * nRadius; ++j)
			for (int i = 0; i < 2 * nRadius; ++i)
				v.push_back (XGetPixel (pImage, i, j));
		XDestroyImage (pImage);
		return v;
	}

	// Every recorded port write, in the order the UI made them; tests clear it before each
	// gesture.
	std::vector<CPortWrite> m_Writes;
	// The last size the UI reported through ui_resize; both stay 0 until it calls.
	int m_nWidth = 0, m_nHeight = 0;
	LV2UI_Widget m_Widget = nullptr;

private:
	Display* m_pDisplay = nullptr;
	Window m_Window = 0;
	LV2_URID_Map m_Map{};
	std::map<std::string, LV2_URID> m_Ids;
	LV2_Feature m_MapFeature{}, m_ParentFeature{}, m_InstanceFeature{}, m_ResizeFeature{};
	LV2UI_Resize m_Resize{};
	float m_fScale = 0.0f;
	LV2_Options_Option m_Options[2]{};
	LV2_Feature m_OptionsFeature{};
	LilvWorld* m_pWorld = nullptr;
	const LilvPlugin* m_pPlugin = nullptr;
	LilvInstance* m_pInstance = nullptr;
	// Per-port default values taken from the plug-in's metadata.
	std::vector<float> m_Values;
	std::map<std::string, uint32_t> m_Index;
	void* m_pUiLibrary = nullptr;
	const LV2UI_Descriptor* m_pUiDescriptor = nullptr;
	LV2UI_Handle m_pUi = nullptr;
	const LV2UI_Idle_Interface* m_pIdle = nullptr;
};

} // namespace

TEST (Lv2Ui, EditsBecomePortWritesAndPortEventsRedraw)
{
	CUiHost host;
	ASSERT_TRUE (host.hasDisplay ()) << "no X display (run under xvfb-run)";
	ASSERT_TRUE (host.hasInstance ());
	ASSERT_TRUE (host.openUi ());
	// The editor must report its unscaled size through the resize feature while opening.
	EXPECT_EQ (host.m_nWidth, 306);
	EXPECT_EQ (host.m_nHeight, 426);
	EXPECT_NE (host.m_Widget, nullptr); // the editor's own window
	// Gives the editor time to map and draw before the pointer is synthesised.
	host.idle (300);

	// A drag up on the Tone knob: writes to the Mids port, rising, inside its range.
	host.m_Writes.clear ();
	// The pointer arrives, and is idled over, before the press so the UI sees a hover followed by
	// a separate button-down.
	host.moveTo (kToneX, kToneY);
	host.idle (50);
	host.button (kToneX, kToneY, true);
	host.idle (50);
	// Drags 30 pixels upward in six 5-pixel steps, each idled so the UI handles every motion as
	// its own event.
	for (int dy = 5; dy <= 30; dy += 5)
	{
		host.moveTo (kToneX, kToneY - dy);
		host.idle (20);
	}
	host.button (kToneX, kToneY - 30, false);
	host.idle (50);
	std::vector<float> mids;
	for (const CPortWrite& w : host.m_Writes)
		if (w.uPort == host.port ("Mids"))
			mids.push_back (w.fValue);
	ASSERT_FALSE (mids.empty ()) << "the drag wrote no Mids value";
	// After a 30-pixel drag the last Mids value must be near the top of its range without
	// exceeding 1.
	EXPECT_GT (mids.back (), 0.93f);
	EXPECT_LE (mids.back (), 1.0f);

	// A click on LowCut On: the IncapFilter list port goes to its second entry.
	host.m_Writes.clear ();
	host.button (kLowCutOnX, kLowCutOnY, true);
	host.idle (30);
	host.button (kLowCutOnX, kLowCutOnY, false);
	host.idle (100);
	bool bLowCut = false;
	for (const CPortWrite& w : host.m_Writes)
		bLowCut |= w.uPort == host.port ("IncapFilter") && w.fValue == 1.0f;
	EXPECT_TRUE (bLowCut);

	// The host turns Volume to its minimum: the knob is drawn anew.
	const std::vector<unsigned long> before = host.pixels (kVolumeX, kVolumeY, 20);
	host.portEvent (host.port ("Volume"), 0.01f);
	host.idle (200);
	const std::vector<unsigned long> after = host.pixels (kVolumeX, kVolumeY, 20);
	ASSERT_EQ (before.size (), after.size ());
	// Any changed pixel in the 40×40 square counts as a redraw.
	EXPECT_NE (before, after);
	// Values the UI cannot use change nothing and do not crash it.
	host.portEvent (9999, 1.0f);
	host.portEvent (host.port ("Distortion"), NAN);
	host.idle (50);
}

// The host's scale factor option: the editor opens at that scale and tells the host its size.
TEST (Lv2Ui, OpensAtTheHostsScale)
{
	CUiHost host;
	ASSERT_TRUE (host.hasDisplay ()) << "no X display (run under xvfb-run)";
	ASSERT_TRUE (host.hasInstance ());
	ASSERT_TRUE (host.openUi (2.0f));
	host.idle (100);
	// Twice the unscaled 306×426 size: 2 × 306 = 612 and 2 × 426 = 852.
	EXPECT_EQ (host.m_nWidth, 612);
	EXPECT_EQ (host.m_nHeight, 852);
}
