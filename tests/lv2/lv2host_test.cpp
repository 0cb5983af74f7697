// The LV2 bundle as LV2 hosts see it: a small lilv host finds the plug-in, its controls and its
// presets, renders through it and compares with korvessa-render, which runs the same processor
// through its VST 3 entry. lv2apply (written by others) renders with controls set by symbol.
#include <gtest/gtest.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <sndfile.h>

#include "allocationcount.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// Audio files and programs

struct CAudio
{
	int nRate = 48000;
	std::vector<float> l, r;
	size_t frames () const { return l.size (); }
};

CAudio readWav (const std::string& szPath)
{
	CAudio a;
	SF_INFO info{};
	SNDFILE* f = sf_open (szPath.c_str (), SFM_READ, &info);
	if (!f)
		return a;
	std::vector<float> buf (static_cast<size_t> (info.frames) * info.channels);
	sf_readf_float (f, buf.data (), info.frames);
	sf_close (f);
	a.nRate = info.samplerate;
	for (sf_count_t i = 0; i < info.frames; ++i)
	{
		a.l.push_back (buf[i * info.channels]);
		a.r.push_back (buf[i * info.channels + (info.channels > 1 ? 1 : 0)]);
	}
	return a;
}

void writeWav (const std::string& szPath, const CAudio& a)
{
	SF_INFO info{};
	info.samplerate = a.nRate;
	info.channels = 2;
	info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
	SNDFILE* f = sf_open (szPath.c_str (), SFM_WRITE, &info);
	ASSERT_NE (f, nullptr) << szPath;
	std::vector<float> buf;
	for (size_t i = 0; i < a.frames (); ++i)
	{
		buf.push_back (a.l[i]);
		buf.push_back (a.r[i]);
	}
	sf_writef_float (f, buf.data (), static_cast<sf_count_t> (a.frames ()));
	sf_close (f);
}

// A second of a decaying low string with some hiss on the left and a quieter tone on the
// right, enough to open the gate and drive the clipper.
CAudio testSignal ()
{
	CAudio a;
	std::mt19937 rng (7);
	std::uniform_real_distribution<float> noise (-0.02f, 0.02f);
	const double kPi = 3.14159265358979323846;
	for (int i = 0; i < a.nRate; ++i)
	{
		const double t = double (i) / a.nRate;
		a.l.push_back (static_cast<float> (0.6 * std::sin (2 * kPi * 82.4 * t) * std::exp (-2 * t)) +
		               noise (rng));
		a.r.push_back (static_cast<float> (0.3 * std::sin (2 * kPi * 196.0 * t + 0.3)));
	}
	return a;
}

// ctest runs each test in a process of its own, several at once: each process writes its
// files (the shared input among them) into a folder of its own.
std::string workDir ()
{
	static const std::string szDir = std::string (WORK_DIR) + "/" + std::to_string (getpid ());
	fs::create_directories (szDir);
	return szDir;
}

std::string inputFile ()
{
	static const std::string szPath = [] {
		const std::string p = workDir () + "/input.wav";
		writeWav (p, testSignal ());
		return p;
	}();
	return szPath;
}

std::string quote (const std::string& s)
{
	return "'" + s + "'";
}

int run (const std::string& szCommand)
{
	return std::system ((szCommand + " >" + quote (workDir () + "/last.log") + " 2>&1").c_str ());
}

std::string readText (const std::string& szPath)
{
	std::ifstream f (szPath);
	std::stringstream s;
	s << f.rdbuf ();
	return s.str ();
}

// korvessa-render's output for the test file with the given options.
CAudio renderVst3 (const std::string& szOptions, const std::string& szName)
{
	const std::string szOut = workDir () + "/" + szName + ".wav";
	EXPECT_EQ (
	    run (std::string (RENDER_TOOL) + " " + quote (inputFile ()) + " " + quote (szOut) + " " + szOptions),
	    0)
	    << readText (workDir () + "/last.log");
	return readWav (szOut);
}

// The largest difference of two renders (infinite when their lengths differ).
double maxDifference (const CAudio& a, const CAudio& b)
{
	if (a.frames () != b.frames () || a.frames () == 0)
		return INFINITY;
	double d = 0;
	for (size_t i = 0; i < a.frames (); ++i)
	{
		d = std::max (d, std::fabs (double (a.l[i]) - b.l[i]));
		d = std::max (d, std::fabs (double (a.r[i]) - b.r[i]));
	}
	return d;
}

// The component state held in a .vstpreset file.
std::vector<uint8_t> componentStateOf (const std::string& szPath)
{
	std::ifstream f (szPath, std::ios::binary);
	std::vector<char> bytes ((std::istreambuf_iterator<char> (f)), std::istreambuf_iterator<char> ());
	auto* pStream = new Steinberg::MemoryStream ();
	pStream->write (bytes.data (), static_cast<Steinberg::int32> (bytes.size ()), nullptr);
	pStream->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
	std::vector<uint8_t> state;
	{
		Steinberg::Vst::PresetFile preset (pStream);
		if (preset.readChunkList ())
			if (const auto* pEntry = preset.getEntry (Steinberg::Vst::kComponentState))
				state.assign (bytes.begin () + pEntry->offset,
				              bytes.begin () + pEntry->offset + pEntry->size);
	}
	pStream->release ();
	return state;
}

// ---------------------------------------------------------------------------------------------
// The host

class CUridMap
{
public:
	CUridMap ()
	{
		m_Map.handle = this;
		m_Map.map = [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
			auto* self = static_cast<CUridMap*> (h);
			auto it = self->m_Ids.find (uri);
			if (it != self->m_Ids.end ())
				return it->second;
			const LV2_URID id = static_cast<LV2_URID> (self->m_Ids.size () + 1);
			self->m_Ids[uri] = id;
			return id;
		};
	}
	LV2_URID_Map* map () { return &m_Map; }
	LV2_URID id (const char* uri) { return m_Map.map (this, uri); }

private:
	LV2_URID_Map m_Map{};
	std::map<std::string, LV2_URID> m_Ids;
};

class CWorld
{
public:
	CWorld ()
	{
		m_pWorld = lilv_world_new ();
		lilv_world_load_all (m_pWorld); // LV2_PATH names the build's bundle folder
		LilvNode* uri = lilv_new_uri (m_pWorld, LV2_URI);
		m_pPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (m_pWorld), uri);
		lilv_node_free (uri);
	}
	~CWorld () { lilv_world_free (m_pWorld); }
	LilvWorld* world () const { return m_pWorld; }
	const LilvPlugin* plugin () const { return m_pPlugin; }
	CUridMap& urids () { return m_Urids; }

	static CWorld& get ()
	{
		static CWorld w;
		return w;
	}

private:
	LilvWorld* m_pWorld = nullptr;
	const LilvPlugin* m_pPlugin = nullptr;
	CUridMap m_Urids;
};

// One instance with every port connected to the host's own buffers.
class CInstance
{
public:
	explicit CInstance (double dRate = 48000.0, int32_t nMaxBlock = 4096)
	{
		CWorld& w = CWorld::get ();
		m_nMaxBlock = nMaxBlock;
		const LV2_URID uMax = w.urids ().id (LV2_BUF_SIZE__maxBlockLength);
		const LV2_URID uInt = w.urids ().id (LV2_ATOM__Int);
		m_Options[0] = {LV2_OPTIONS_INSTANCE, 0, uMax, sizeof (int32_t), uInt, &m_nMaxBlock};
		m_Options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
		m_MapFeature = {LV2_URID__map, w.urids ().map ()};
		m_OptionsFeature = {LV2_OPTIONS__options, m_Options};
		m_Features[0] = &m_MapFeature;
		m_Features[1] = &m_OptionsFeature;
		m_Features[2] = nullptr;
		if (!w.plugin ())
			return; // not found: the description test says why
		m_pInstance = lilv_plugin_instantiate (w.plugin (), dRate, m_Features);
		if (!m_pInstance)
			return;
		const uint32_t nPorts = lilv_plugin_get_num_ports (w.plugin ());
		m_Values.assign (nPorts, 0.0f);
		std::vector<float> defaults (nPorts);
		lilv_plugin_get_port_ranges_float (w.plugin (), nullptr, nullptr, defaults.data ());
		LilvNode* control = lilv_new_uri (w.world (), LV2_CORE__ControlPort);
		LilvNode* audio = lilv_new_uri (w.world (), LV2_CORE__AudioPort);
		LilvNode* input = lilv_new_uri (w.world (), LV2_CORE__InputPort);
		setMidi ({});
		for (uint32_t i = 0; i < nPorts; ++i)
		{
			const LilvPort* port = lilv_plugin_get_port_by_index (w.plugin (), i);
			const std::string szSymbol = lilv_node_as_string (lilv_port_get_symbol (w.plugin (), port));
			m_Index[szSymbol] = i;
			if (lilv_port_is_a (w.plugin (), port, control))
			{
				m_Values[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
				lilv_instance_connect_port (m_pInstance, i, &m_Values[i]);
			}
			else if (lilv_port_is_a (w.plugin (), port, audio))
				(lilv_port_is_a (w.plugin (), port, input) ? m_AudioIn : m_AudioOut).push_back (i);
			else
				lilv_instance_connect_port (m_pInstance, i, m_Midi.data ());
		}
		lilv_node_free (control);
		lilv_node_free (audio);
		lilv_node_free (input);
	}
	~CInstance ()
	{
		if (m_pInstance)
		{
			if (m_bActive)
				lilv_instance_deactivate (m_pInstance);
			lilv_instance_free (m_pInstance);
		}
	}
	CInstance (const CInstance&) = delete;
	CInstance& operator= (const CInstance&) = delete;

	bool valid () const { return m_pInstance != nullptr; }

	// The MIDI input's events for the next runs: (frame, three bytes).
	void setMidi (const std::vector<std::pair<int64_t, std::array<uint8_t, 3>>>& events)
	{
		CUridMap& urids = CWorld::get ().urids ();
		auto* pSeq = reinterpret_cast<LV2_Atom_Sequence*> (m_Midi.data ());
		pSeq->atom.type = urids.id (LV2_ATOM__Sequence);
		pSeq->atom.size = sizeof (LV2_Atom_Sequence_Body);
		pSeq->body.unit = 0;
		pSeq->body.pad = 0;
		auto* pAt = reinterpret_cast<uint8_t*> (pSeq + 1);
		for (const auto& e : events)
		{
			auto* pEv = reinterpret_cast<LV2_Atom_Event*> (pAt);
			pEv->time.frames = e.first;
			pEv->body.type = urids.id (LV2_MIDI__MidiEvent);
			pEv->body.size = 3;
			std::memcpy (pEv + 1, e.second.data (), 3);
			const uint32_t nStep = static_cast<uint32_t> (lv2_atom_pad_size (sizeof (LV2_Atom_Event) + 3));
			pAt += nStep;
			pSeq->atom.size += nStep;
		}
	}
	// Runs one block of silence (activating first when needed).
	void runSilence (uint32_t nFrames)
	{
		if (!m_bActive)
		{
			lilv_instance_activate (m_pInstance);
			m_bActive = true;
		}
		m_Scratch.assign (4 * size_t (nFrames), 0.0f);
		for (int k = 0; k < 2; ++k)
		{
			lilv_instance_connect_port (m_pInstance, m_AudioIn[k], m_Scratch.data () + k * nFrames);
			lilv_instance_connect_port (m_pInstance, m_AudioOut[k], m_Scratch.data () + (2 + k) * nFrames);
		}
		lilv_instance_run (m_pInstance, nFrames);
	}
	LilvInstance* lilv () const { return m_pInstance; }
	float& value (const std::string& szSymbol) { return m_Values.at (m_Index.at (szSymbol)); }
	uint32_t index (const std::string& szSymbol) const { return m_Index.at (szSymbol); }

	// Applies a preset through lilv: its port values land in this host's control buffers.
	bool applyPreset (const std::string& szLabel)
	{
		CWorld& w = CWorld::get ();
		LilvNode* presetClass = lilv_new_uri (w.world (), LV2_PRESETS__Preset);
		LilvNode* label = lilv_new_uri (w.world (), LILV_NS_RDFS "label");
		LilvNodes* presets = lilv_plugin_get_related (w.plugin (), presetClass);
		bool bApplied = false;
		LILV_FOREACH (nodes, it, presets)
		{
			const LilvNode* preset = lilv_nodes_get (presets, it);
			lilv_world_load_resource (w.world (), preset);
			LilvNodes* labels = lilv_world_find_nodes (w.world (), preset, label, nullptr);
			const bool bMatch = labels && lilv_nodes_size (labels) > 0 &&
			                    szLabel == lilv_node_as_string (lilv_nodes_get_first (labels));
			lilv_nodes_free (labels);
			if (!bMatch)
				continue;
			LilvState* state = lilv_state_new_from_world (w.world (), w.urids ().map (), preset);
			if (state)
			{
				lilv_state_restore (state, m_pInstance, setValue, this, 0, m_Features);
				lilv_state_free (state);
				bApplied = true;
			}
		}
		lilv_nodes_free (presets);
		lilv_node_free (label);
		lilv_node_free (presetClass);
		return bApplied;
	}

	// Runs the input through the plug-in in blocks of the given size (activating it on the first
	// call), each channel through its own port or left unconnected when bConnect says so.
	CAudio render (const CAudio& in, size_t nBlock, bool bConnectRight = true)
	{
		if (!m_bActive)
		{
			lilv_instance_activate (m_pInstance);
			m_bActive = true;
		}
		CAudio out;
		out.nRate = in.nRate;
		out.l.assign (in.frames (), 0.0f);
		out.r.assign (in.frames (), 0.0f);
		std::vector<float> inL = in.l, inR = in.r;
		for (size_t nAt = 0; nAt < in.frames (); nAt += nBlock)
		{
			const size_t n = std::min (nBlock, in.frames () - nAt);
			lilv_instance_connect_port (m_pInstance, m_AudioIn[0], inL.data () + nAt);
			lilv_instance_connect_port (m_pInstance, m_AudioOut[0], out.l.data () + nAt);
			lilv_instance_connect_port (m_pInstance, m_AudioIn[1],
			                            bConnectRight ? inR.data () + nAt : nullptr);
			lilv_instance_connect_port (m_pInstance, m_AudioOut[1],
			                            bConnectRight ? out.r.data () + nAt : nullptr);
			lilv_instance_run (m_pInstance, static_cast<uint32_t> (n));
		}
		return out;
	}

	const LV2_State_Interface* stateInterface () const
	{
		return static_cast<const LV2_State_Interface*> (
		    lilv_instance_get_extension_data (m_pInstance, LV2_STATE__interface));
	}

	// The state extension's saved bytes (empty when it saved nothing).
	std::vector<uint8_t> saveState ()
	{
		struct Saved
		{
			std::vector<uint8_t> bytes;
			uint32_t uType = 0;
		} saved;
		const auto store = [] (LV2_State_Handle h, uint32_t, const void* value, size_t size, uint32_t type,
		                       uint32_t) -> LV2_State_Status {
			auto* s = static_cast<Saved*> (h);
			s->bytes.assign (static_cast<const uint8_t*> (value), static_cast<const uint8_t*> (value) + size);
			s->uType = type;
			return LV2_STATE_SUCCESS;
		};
		const LV2_State_Interface* pState = stateInterface ();
		if (!pState || pState->save (lilv_instance_get_handle (m_pInstance), store, &saved, 0, m_Features) !=
		                   LV2_STATE_SUCCESS)
			return {};
		EXPECT_EQ (saved.uType, CWorld::get ().urids ().id (LV2_ATOM__Chunk));
		return saved.bytes;
	}

	LV2_State_Status restoreState (const std::vector<uint8_t>& bytes)
	{
		struct Given
		{
			const std::vector<uint8_t>* pBytes;
			uint32_t uChunk;
		} given{&bytes, CWorld::get ().urids ().id (LV2_ATOM__Chunk)};
		const auto retrieve = [] (LV2_State_Handle h, uint32_t, size_t* size, uint32_t* type,
		                          uint32_t* flags) -> const void* {
			auto* g = static_cast<Given*> (h);
			*size = g->pBytes->size ();
			*type = g->uChunk;
			*flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
			return g->pBytes->data ();
		};
		const LV2_State_Interface* pState = stateInterface ();
		if (!pState)
			return LV2_STATE_ERR_NO_FEATURE;
		return pState->restore (lilv_instance_get_handle (m_pInstance), retrieve, &given, 0, m_Features);
	}

private:
	static void setValue (const char* szSymbol, void* pData, const void* pValue, uint32_t uSize, uint32_t)
	{
		auto* self = static_cast<CInstance*> (pData);
		if (uSize == sizeof (float) && self->m_Index.count (szSymbol))
			std::memcpy (&self->m_Values[self->m_Index[szSymbol]], pValue, sizeof (float));
	}

	LilvInstance* m_pInstance = nullptr;
	bool m_bActive = false;
	int32_t m_nMaxBlock;
	LV2_Options_Option m_Options[2];
	LV2_Feature m_MapFeature, m_OptionsFeature;
	const LV2_Feature* m_Features[3];
	std::vector<float> m_Values;
	std::map<std::string, uint32_t> m_Index;
	std::vector<uint32_t> m_AudioIn, m_AudioOut;
	std::vector<float> m_Scratch;
	std::vector<uint64_t> m_Midi = std::vector<uint64_t> (512); // an atom sequence, 8-byte aligned
};

std::vector<std::string> rendererPresetNames ()
{
	EXPECT_EQ (run (std::string (RENDER_TOOL) + " --list-presets"), 0);
	std::istringstream lines (readText (workDir () + "/last.log"));
	std::vector<std::string> names;
	std::string line;
	while (std::getline (lines, line))
	{
		const size_t nSpace = line.find ("  ");
		if (nSpace != std::string::npos)
			names.push_back (line.substr (nSpace + 2));
	}
	return names;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TEST (Lv2Description, FindsThePluginItsControlsAndItsPresets)
{
	CWorld& w = CWorld::get ();
	ASSERT_NE (w.plugin (), nullptr) << "not found in LV2_PATH: " << LV2_URI;
	const std::string szBundle = lilv_node_as_uri (lilv_plugin_get_bundle_uri (w.plugin ()));
	EXPECT_NE (szBundle.find (LV2_DIR), std::string::npos) << "not the build's bundle: " << szBundle;
	const LilvPluginClass* pClass = lilv_plugin_get_class (w.plugin ());
	EXPECT_STREQ (lilv_node_as_uri (lilv_plugin_class_get_uri (pClass)), LV2_CORE__DistortionPlugin);
	EXPECT_EQ (lilv_nodes_size (lilv_plugin_get_required_features (w.plugin ())), 0u);

	LilvNode* control = lilv_new_uri (w.world (), LV2_CORE__ControlPort);
	LilvNode* input = lilv_new_uri (w.world (), LV2_CORE__InputPort);
	LilvNode* enabled = lilv_new_uri (w.world (), LV2_CORE__enabled);
	LilvNode* designation = lilv_new_uri (w.world (), LV2_CORE__designation);
	const uint32_t nPorts = lilv_plugin_get_num_ports (w.plugin ());
	std::vector<float> mins (nPorts), maxs (nPorts), defs (nPorts);
	lilv_plugin_get_port_ranges_float (w.plugin (), mins.data (), maxs.data (), defs.data ());
	std::map<std::string, uint32_t> controls;
	for (uint32_t i = 0; i < nPorts; ++i)
	{
		const LilvPort* port = lilv_plugin_get_port_by_index (w.plugin (), i);
		if (!lilv_port_is_a (w.plugin (), port, control) || !lilv_port_is_a (w.plugin (), port, input))
			continue;
		LilvNodes* designations = lilv_port_get_value (w.plugin (), port, designation);
		const bool bEnabled = designations && lilv_nodes_contains (designations, enabled);
		lilv_nodes_free (designations);
		if (!bEnabled)
			controls[lilv_node_as_string (lilv_port_get_symbol (w.plugin (), port))] = i;
	}
	EXPECT_EQ (controls.size (), 20u);

	// A few controls of every kind: range, default and what a host shows.
	struct Expected
	{
		const char* szSymbol;
		float fMin, fMax, fDefault;
		const char* szProperty; // a port property the port must carry, or null
		const char* szUnit;     // its unit, or null
		const char* szName;
	};
	const Expected table[] = {
	    {"Distortion", 0.04f, 1.0f, 0.07f, nullptr, nullptr, "Distortion"},
	    {"Volume", 0.01f, 0.5f, 0.39f, LV2_PORT_PROPS_PREFIX "logarithmic", nullptr, "Volume"},
	    {"Trim", 0.25f, 4.0f, 1.0f, LV2_PORT_PROPS_PREFIX "logarithmic", nullptr, "Trim"},
	    {"Guitar_Type", 0, 1, 0, LV2_CORE__enumeration, nullptr, "Guitar Type"},
	    {"TS_Type", 0, 1, 0, LV2_CORE__enumeration, nullptr, "TS_Type"},
	    {"Peak2", 0, 1, 0, LV2_CORE__toggled, nullptr, "Peak2"},
	    {"NG2_Threshold", -70, -20, -70, nullptr, "http://lv2plug.in/ns/extensions/units#db",
	     "NG2_Threshold"},
	    {"NG2_Attack", 1, 2000, 350, nullptr, "http://lv2plug.in/ns/extensions/units#ms", "NG2_Attack"},
	    {"Incap_Cut", 1, 20, 1, nullptr, nullptr, "Incap Cut"},
	};
	LilvNode* unitPredicate = lilv_new_uri (w.world (), "http://lv2plug.in/ns/extensions/units#unit");
	for (const Expected& e : table)
	{
		SCOPED_TRACE (e.szSymbol);
		ASSERT_EQ (controls.count (e.szSymbol), 1u);
		const uint32_t i = controls[e.szSymbol];
		const LilvPort* port = lilv_plugin_get_port_by_index (w.plugin (), i);
		EXPECT_EQ (mins[i], e.fMin);
		EXPECT_EQ (maxs[i], e.fMax);
		EXPECT_EQ (defs[i], e.fDefault);
		LilvNode* name = lilv_port_get_name (w.plugin (), port);
		EXPECT_STREQ (lilv_node_as_string (name), e.szName);
		lilv_node_free (name);
		if (e.szProperty)
		{
			LilvNode* property = lilv_new_uri (w.world (), e.szProperty);
			EXPECT_TRUE (lilv_port_has_property (w.plugin (), port, property));
			lilv_node_free (property);
		}
		if (e.szUnit)
		{
			LilvNodes* units = lilv_port_get_value (w.plugin (), port, unitPredicate);
			ASSERT_TRUE (units && lilv_nodes_size (units) == 1);
			EXPECT_STREQ (lilv_node_as_uri (lilv_nodes_get_first (units)), e.szUnit);
			lilv_nodes_free (units);
		}
	}
	lilv_node_free (unitPredicate);
	// The entries of a list, as the VST 3 entry names them.
	LilvScalePoints* points = lilv_port_get_scale_points (
	    w.plugin (), lilv_plugin_get_port_by_index (w.plugin (), controls["Guitar_Type"]));
	std::map<float, std::string> labels;
	LILV_FOREACH (scale_points, it, points)
	{
		const LilvScalePoint* p = lilv_scale_points_get (points, it);
		labels[lilv_node_as_float (lilv_scale_point_get_value (p))] =
		    lilv_node_as_string (lilv_scale_point_get_label (p));
	}
	lilv_scale_points_free (points);
	EXPECT_EQ (labels, (std::map<float, std::string>{{0.0f, "Guitar"}, {1.0f, "Bass"}}));

	// The sixteen presets, named as the program list names them.
	LilvNode* presetClass = lilv_new_uri (w.world (), LV2_PRESETS__Preset);
	LilvNode* label = lilv_new_uri (w.world (), LILV_NS_RDFS "label");
	LilvNodes* presets = lilv_plugin_get_related (w.plugin (), presetClass);
	std::vector<std::string> names;
	LILV_FOREACH (nodes, it, presets)
	{
		const LilvNode* preset = lilv_nodes_get (presets, it);
		lilv_world_load_resource (w.world (), preset);
		LilvNodes* labels2 = lilv_world_find_nodes (w.world (), preset, label, nullptr);
		if (labels2 && lilv_nodes_size (labels2) == 1)
			names.push_back (lilv_node_as_string (lilv_nodes_get_first (labels2)));
		lilv_nodes_free (labels2);
	}
	lilv_nodes_free (presets);
	std::vector<std::string> expected = rendererPresetNames ();
	ASSERT_EQ (expected.size (), 16u);
	std::sort (names.begin (), names.end ());
	std::sort (expected.begin (), expected.end ());
	EXPECT_EQ (names, expected);

	lilv_node_free (label);
	lilv_node_free (presetClass);
	lilv_node_free (designation);
	lilv_node_free (enabled);
	lilv_node_free (input);
	lilv_node_free (control);
}

// The LV2 entry gives korvessa-render's output sample for sample (bit-exact: both run the
// same processor on the same floats with the same values, and the LV2 entry takes a preset's
// port values exactly as the VST 3 recall leaves them). Blocks of several lengths, one longer
// than the processor's own maximum.
TEST (Lv2Render, FactoryPresetAndHighGainInitAsTheRendererGivesThem)
{
	const CAudio in = readWav (inputFile ());
	struct Case
	{
		const char* szPreset; // null: the values an instance starts with
		size_t nBlock;
	};
	const Case cases[] = {{nullptr, 512}, {nullptr, 10000}, {"High Gain Init", 1000}, {"High Gain Init", 64}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (std::string (c.szPreset ? c.szPreset : "(defaults)") + ", block " +
		              std::to_string (c.nBlock));
		CInstance lv2;
		ASSERT_TRUE (lv2.valid ());
		if (c.szPreset)
		{
			ASSERT_TRUE (lv2.applyPreset (c.szPreset));
		}
		const CAudio out = lv2.render (in, c.nBlock);
		const CAudio ref = renderVst3 (c.szPreset ? "--preset " + quote (c.szPreset) : "", "ref");
		EXPECT_EQ (maxDifference (out, ref), 0.0);
	}
	// A preset chosen while running acts like the host's parameter changes: the sound changes.
	CInstance lv2;
	const CAudio before = lv2.render (in, 4096);
	ASSERT_TRUE (lv2.applyPreset ("High Gain Init"));
	const CAudio after = lv2.render (in, 4096);
	EXPECT_GT (maxDifference (before, after), 1e-3);
}

// Every factory preset, applied through lilv, sounds as the renderer's recall of it.
TEST (Lv2Render, EveryPresetAsTheRendererGivesIt)
{
	const CAudio in = readWav (inputFile ());
	const std::vector<std::string> names = rendererPresetNames ();
	ASSERT_EQ (names.size (), 16u);
	for (const std::string& szName : names)
	{
		SCOPED_TRACE (szName);
		CInstance lv2;
		ASSERT_TRUE (lv2.valid ());
		ASSERT_TRUE (lv2.applyPreset (szName));
		EXPECT_EQ (maxDifference (lv2.render (in, 1000), renderVst3 ("--preset " + quote (szName), "preset")),
		           0.0);
	}
}

// The state extension saves the VST 3 component state's bytes; restoring them elsewhere gives
// the same sound, and a state from the VST 3 entry moves into the LV2 entry unchanged.
TEST (Lv2State, RoundTripsAndMovesBetweenFormats)
{
	const CAudio in = readWav (inputFile ());
	const std::string szPreset = std::string (PRESET_DIR) + "/KT Solo.vstpreset";
	const std::vector<uint8_t> vst3State = componentStateOf (szPreset);
	ASSERT_FALSE (vst3State.empty ());

	// VST 3 -> LV2: the ports keep their defaults; the restored state holds.
	CInstance moved;
	ASSERT_TRUE (moved.valid ());
	ASSERT_EQ (moved.restoreState (vst3State), LV2_STATE_SUCCESS);
	EXPECT_EQ (moved.saveState (), vst3State);
	const CAudio movedOut = moved.render (in, 700);
	const CAudio ref = renderVst3 ("--state " + quote (szPreset), "ktsolo");
	EXPECT_EQ (maxDifference (movedOut, ref), 0.0);

	// LV2 -> LV2: a preset applied through its ports, saved, restored in a fresh instance.
	CInstance a;
	ASSERT_TRUE (a.applyPreset ("HO Solo"));
	const CAudio aOut = a.render (in, 1024);
	const std::vector<uint8_t> saved = a.saveState ();
	ASSERT_FALSE (saved.empty ());
	CInstance b;
	ASSERT_EQ (b.restoreState (saved), LV2_STATE_SUCCESS);
	EXPECT_EQ (b.saveState (), saved);
	EXPECT_EQ (maxDifference (b.render (in, 333), aOut), 0.0);
	// ... and the same bytes the VST 3 entry keeps for that preset.
	EXPECT_EQ (saved, componentStateOf (std::string (PRESET_DIR) + "/HO Solo.vstpreset"));
}

// Bad input gives a defined result: the instance keeps working and its sound stays that of
// the values it had.
TEST (Lv2BadInput, DefinedResultsAndNoCrash)
{
	const CAudio in = readWav (inputFile ());
	CInstance good;
	ASSERT_TRUE (good.valid ());
	const CAudio ref = good.render (in, 256);

	{
		SCOPED_TRACE ("unknown port index");
		CInstance lv2;
		float fDummy = 0.5f;
		lilv_instance_connect_port (lv2.lilv (), 9999, &fDummy);
		lilv_instance_connect_port (lv2.lilv (), UINT32_MAX, nullptr);
		EXPECT_EQ (maxDifference (lv2.render (in, 256), ref), 0.0);
	}
	{
		SCOPED_TRACE ("NaN and infinite control values");
		CInstance lv2;
		lv2.value ("Distortion") = NAN;
		lv2.value ("Volume") = INFINITY;
		lv2.value ("Guitar_Type") = NAN;
		EXPECT_EQ (maxDifference (lv2.render (in, 256), ref), 0.0);
		lv2.value ("Push1") = -NAN;
		const CAudio next = lv2.render (in, 256);
		EXPECT_TRUE (std::isfinite (maxDifference (next, ref)));
	}
	{
		SCOPED_TRACE ("right channel unconnected");
		CInstance lv2;
		const CAudio out = lv2.render (in, 256, false);
		// The left output is a function of both inputs (stereo by default); it stays finite.
		for (float f : out.l)
			ASSERT_TRUE (std::isfinite (f));
	}
	{
		SCOPED_TRACE ("random and damaged state blobs");
		std::mt19937 rng (11);
		CInstance lv2;
		ASSERT_TRUE (lv2.applyPreset ("KT Bass"));
		lv2.render (in, 256);
		const std::vector<uint8_t> before = lv2.saveState ();
		std::vector<std::vector<uint8_t>> blobs;
		for (size_t n : {0, 1, 7, 50, 95, 96, 200})
		{
			std::vector<uint8_t> blob (n);
			for (auto& b : blob)
				b = static_cast<uint8_t> (rng ());
			blobs.push_back (blob);
		}
		blobs.push_back (std::vector<uint8_t> (before.begin (), before.end () - 1)); // one byte short
		std::vector<uint8_t> nanValue = before;
		for (size_t k = 8; k + 4 <= nanValue.size (); k += 4)
			std::memset (nanValue.data () + k, 0xFF, 4); // every float a NaN
		blobs.push_back (nanValue);
		for (const auto& blob : blobs)
		{
			const LV2_State_Status status = lv2.restoreState (blob);
			const std::vector<uint8_t> after = lv2.saveState ();
			// Whatever a random blob holds, a refused one changes nothing; an accepted one (a
			// random blob may be a valid stream) leaves a valid state.
			if (status != LV2_STATE_SUCCESS)
				EXPECT_EQ (after, before) << blob.size () << " bytes";
			else
				lv2.restoreState (before);
		}
		EXPECT_NE (lv2.restoreState (std::vector<uint8_t> (before.begin (), before.end () - 1)),
		           LV2_STATE_SUCCESS);
	}
	{
		SCOPED_TRACE ("block longer than the declared maximum");
		CInstance lv2 (48000.0, 128);
		EXPECT_EQ (maxDifference (lv2.render (in, 9000), ref), 0.0);
	}
	{
		SCOPED_TRACE ("refused sample rate");
		CInstance zero (0.0);
		EXPECT_FALSE (zero.valid ());
		CInstance negative (-44100.0);
		EXPECT_FALSE (negative.valid ());
		CInstance odd (22050.5);
		EXPECT_TRUE (odd.valid ()); // the VST 3 entry takes any positive rate
		CInstance high (192000.0);
		EXPECT_TRUE (high.valid ());
	}
}

// lv2apply sets controls by symbol before it runs the plug-in: the result is korvessa-render's
// with the same values set. The values are ones the renderer's parameter mappings carry
// through unchanged; see the test below for the two exponential controls.
TEST (Lv2Apply, ControlsSetBySymbolAsTheRendererSetsThem)
{
	struct Case
	{
		const char* szLv2;
		const char* szRender;
	};
	const Case cases[] = {
	    {"-c Guitar_Type 1 -c TS_Type 1", "--set 'Guitar Type=Bass' --set TS_Type=tBypass"},
	    {"-c Push1 2.2 -c NG2_Threshold -40 -c Peak2 1",
	     "--set Push1=2.2 --set NG2_Threshold=-40 --set Peak2=ON"},
	    {"-c Plus 1 -c Boost 0.5 -c Incap_Cut 4", "--set Plus=ON --set Boost=0.5 --set 'Incap Cut=4'"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE (c.szLv2);
		const std::string szOut = workDir () + "/lv2apply.wav";
		ASSERT_EQ (run (LV2APPLY " -i " + quote (inputFile ()) + " -o " + quote (szOut) + " " + c.szLv2 +
		                " " LV2_URI),
		           0)
		    << readText (workDir () + "/last.log");
		EXPECT_EQ (maxDifference (readWav (szOut), renderVst3 (c.szRender, "set")), 0.0);
	}
}

// Volume and Trim reach a VST 3 host through an exponential mapping whose fast approximations
// move a typed value by up to a few thousandths (korvessa-render --set Volume=0.25 gives the
// processor 0.2497...). A port carries the plain value itself, so lv2apply gives exactly what
// the VST 3 entry gives with that value in its state.
TEST (Lv2Apply, ExponentialControlsCarryTheirPlainValue)
{
	const std::string szOut = workDir () + "/lv2apply-volume.wav";
	ASSERT_EQ (run (LV2APPLY " -i " + quote (inputFile ()) + " -o " + quote (szOut) +
	                " -c Volume 0.25 -c Trim 2 " LV2_URI),
	           0);
	// The same values through the state extension, saved as a .vstpreset for the renderer.
	CInstance lv2;
	lv2.value ("Volume") = 0.25f;
	lv2.value ("Trim") = 2.0f;
	lv2.render (readWav (inputFile ()), 64);
	const std::vector<uint8_t> state = lv2.saveState ();
	ASSERT_FALSE (state.empty ());
	auto* pComponent = new Steinberg::MemoryStream ();
	pComponent->write (const_cast<uint8_t*> (state.data ()), static_cast<Steinberg::int32> (state.size ()),
	                   nullptr);
	pComponent->seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
	auto* pFile = new Steinberg::MemoryStream ();
	Steinberg::FUID cid;
	cid.fromString ("FFFFFF88FF904D5DFFFFFFECFFFFFFA1");
	ASSERT_TRUE (Steinberg::Vst::PresetFile::savePreset (pFile, cid, pComponent));
	const std::string szPreset = workDir () + "/volume.vstpreset";
	std::ofstream (szPreset, std::ios::binary).write (pFile->getData (), pFile->getSize ());
	pFile->release ();
	pComponent->release ();
	EXPECT_EQ (maxDifference (readWav (szOut), renderVst3 ("--state " + quote (szPreset), "volume")), 0.0);
	// The renderer's --set goes through the mapping: close, not equal.
	const double dSet =
	    maxDifference (readWav (szOut), renderVst3 ("--set Volume=0.25 --set Trim=2", "volumeset"));
	EXPECT_GT (dSet, 0.0);
	EXPECT_LT (dSet, 1e-3);
}

// After the first run, run() allocates nothing: not for changed controls, a bypass, MIDI
// (notes, controllers mapped to parameters, pitch bend) or a block longer than the processor's.
TEST (Lv2Run, AllocatesNothingAfterTheFirstRun)
{
	CInstance lv2;
	ASSERT_TRUE (lv2.valid ());
	lv2.runSilence (256);
	lv2.value ("Distortion") = 0.9f;
	lv2.value ("Guitar_Type") = 1.0f;
	lv2.value ("enabled") = 0.0f;
	lv2.setMidi ({{0, {0x90, 60, 100}}, {10, {0xB0, 1, 64}}, {20, {0xE0, 0, 80}}, {5000, {0x80, 60, 0}}});
	lv2.runSilence (256); // sizes the host's own buffers before counting
	lv2.runSilence (9000);
	CAllocationCount allocations;
	lv2.value ("Distortion") = 0.3f;
	lv2.value ("enabled") = 1.0f;
	lv2.value ("Volume") = 0.2f;
	lilv_instance_run (lv2.lilv (), 9000);
	lv2.value ("Peak2") = 1.0f;
	lilv_instance_run (lv2.lilv (), 100);
	EXPECT_EQ (allocations.count (), 0u);
}
