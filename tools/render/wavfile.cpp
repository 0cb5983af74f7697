// The renderer's audio files where libsndfile is not available (the Windows build): WAV only.
// Reads PCM (8, 16, 24 and 32 bit) and float (32 and 64 bit) WAV files, plain or
// WAVE_FORMAT_EXTENSIBLE; writes 32-bit float WAV. Same interface and rules as audiofile.cpp:
// the output goes to a temporary file beside the target, renamed over it only when complete.
#include "audiofile.h"
#include "hosting/files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#include <io.h>
#else
#include <unistd.h>
#endif

// Holds state shared by the reader and the writer: the open stdio file, the encoding of its
// samples, and how many frames remain or were written.
struct CWavFile
{
	std::FILE* pFile = nullptr;
	int nFormat = 0;            // 1 PCM, 3 float
	int nBitsPerSample = 0;
	int nChannels = 0;
	int64_t nFramesLeft = 0;    // reader: frames not yet read
	int64_t nFramesWritten = 0; // writer
};

namespace korvessa {
namespace render {

namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int64_t kWavLimit = (int64_t (1) << 32) - (int64_t (1) << 20); // bytes, with room for headers

// Returns the text after the last dot, lowercased, or empty when there is no dot or the dot lies
// in a directory name: OUT.WAV gives wav, while dir.v/out gives nothing.
std::string lowerExtension (const std::string& szPath)
{
	const auto nSlash = szPath.find_last_of ("/\\");
	const auto nDot = szPath.rfind ('.');
	if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
		return "";
	std::string ext = szPath.substr (nDot + 1);
	for (auto& c : ext)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char> (c - 'A' + 'a');
	return ext;
}

// Assembles the bytes as little-endian whatever the host's byte order, the way WAV stores them.
uint32_t le32 (const unsigned char* p)
{
	return uint32_t (p[0]) | uint32_t (p[1]) << 8 | uint32_t (p[2]) << 16 | uint32_t (p[3]) << 24;
}

uint16_t le16 (const unsigned char* p)
{
	return static_cast<uint16_t> (p[0] | p[1] << 8);
}

// The inverse of le32: the least significant byte is written first.
void put32 (unsigned char* p, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		p[i] = static_cast<unsigned char> (v >> (8 * i));
}

void put16 (unsigned char* p, uint16_t v)
{
	p[0] = static_cast<unsigned char> (v);
	p[1] = static_cast<unsigned char> (v >> 8);
}

// The temporary file being written, for the interrupt handler (one writer at a time).
char g_szInterruptTemp[4096];
volatile std::sig_atomic_t g_bInterruptTempSet = 0;

// The flag is cleared before copying, so the handler never removes a half-written path. A path too
// long for the buffer, counting its terminator, leaves cleanup off.
void rememberTemp (const std::string& szPath)
{
	g_bInterruptTempSet = 0;
	if (szPath.empty () || szPath.size () >= sizeof g_szInterruptTemp)
		return;
	std::memcpy (g_szInterruptTemp, szPath.c_str (), szPath.size () + 1);
	g_bInterruptTempSet = 1;
}

// Removes the remembered .part file, then leaves through _Exit, which skips destructors and atexit
// handlers; the exit status is 128 plus the signal number.
extern "C" void onInterrupt (int nSignal)
{
	if (g_bInterruptTempSet)
		std::remove (g_szInterruptTemp);
	std::_Exit (128 + nSignal);
}

} // namespace

void installInterruptCleanup ()
{
	std::signal (SIGINT, onInterrupt);
	std::signal (SIGTERM, onInterrupt);
}

// ------------------------------------------------------------------------------------------

CAudioFileReader::~CAudioFileReader ()
{
	if (m_pFile)
	{
		if (m_pFile->pFile)
			std::fclose (m_pFile->pFile);
		delete m_pFile;
	}
}

// Walks the RIFF chunks after the 12-byte header until it reaches the data chunk, leaving the file
// positioned at its first sample; an fmt chunk must come before it. On any failure m_pFile stays
// allocated and is released by the destructor.
bool CAudioFileReader::open (const std::string& szPath, std::string& szError)
{
	const std::string szWhy = "cannot read input '" + szPath + "': ";
	if (host::isDirectory (szPath))
	{
		szError = szWhy + "it is a directory";
		return false;
	}
	std::FILE* pFile = host::openFile (szPath, "rb");
	if (!pFile)
	{
		szError = szWhy + std::strerror (errno);
		return false;
	}
	m_pFile = new CWavFile;
	m_pFile->pFile = pFile;

	unsigned char acHeader[12];
	if (std::fread (acHeader, 1, 12, pFile) != 12 || std::memcmp (acHeader, "RIFF", 4) != 0 ||
	    std::memcmp (acHeader + 8, "WAVE", 4) != 0)
	{
		szError = szWhy + "not a WAV file (this build reads WAV only)";
		return false;
	}
	bool bHaveFormat = false;
	for (;;)
	{
		unsigned char acChunk[8];
		if (std::fread (acChunk, 1, 8, pFile) != 8)
		{
			szError = szWhy + "no audio data in the file";
			return false;
		}
		// Chunks other than fmt and data are skipped along with their pad byte, since RIFF pads
		// odd-sized chunks to an even length.
		const uint32_t uSize = le32 (acChunk + 4);
		if (std::memcmp (acChunk, "fmt ", 4) == 0)
		{
			unsigned char acFormat[40] = {};
			// At most 40 bytes of the format chunk are read, enough for the extensible fields, and
			// the rest is skipped. A chunk under 16 bytes is refused.
			const uint32_t uRead = uSize < sizeof acFormat ? uSize : sizeof acFormat;
			if (uSize < 16 || std::fread (acFormat, 1, uRead, pFile) != uRead ||
			    (uSize > uRead && std::fseek (pFile, long (uSize - uRead), SEEK_CUR) != 0))
			{
				szError = szWhy + "damaged format chunk";
				return false;
			}
			int nFormat = le16 (acFormat);
			// For WAVE_FORMAT_EXTENSIBLE the real format code is the first two bytes of the
			// sub-format at offset 24, so PCM or float inside that wrapper is read like the plain
			// form.
			if (nFormat == kFormatExtensible && uSize >= 26)
				nFormat = le16 (acFormat + 24);
			m_pFile->nFormat = nFormat;
			m_pFile->nChannels = le16 (acFormat + 2);
			m_nSampleRate = static_cast<int> (le32 (acFormat + 4));
			m_pFile->nBitsPerSample = le16 (acFormat + 14);
			const int nBits = m_pFile->nBitsPerSample;
			const bool bPcm = nFormat == kFormatPcm && (nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32);
			const bool bFloat = nFormat == kFormatFloat && (nBits == 32 || nBits == 64);
			if (!bPcm && !bFloat)
			{
				szError = szWhy + "unsupported WAV encoding (format " + std::to_string (nFormat) + ", " +
				          std::to_string (nBits) + " bit)";
				return false;
			}
			bHaveFormat = true;
		}
		else if (std::memcmp (acChunk, "data", 4) == 0)
		{
			if (!bHaveFormat || m_pFile->nChannels <= 0 || m_nSampleRate <= 0)
			{
				szError = szWhy + "no audio in the file";
				return false;
			}
			m_nChannels = m_pFile->nChannels;
			// Frames are whole sample groups: a 96000-byte chunk of 16-bit stereo holds 96000 / (2
			// * 2) = 24000 frames, and a trailing partial frame is ignored.
			m_nFrames = uSize / (int64_t (m_nChannels) * (m_pFile->nBitsPerSample / 8));
			m_pFile->nFramesLeft = m_nFrames;
			m_szPath = szPath;
			return true;
		}
		else if (std::fseek (pFile, long (uSize + (uSize & 1)), SEEK_CUR) != 0)
		{
			szError = szWhy + "damaged file";
			return false;
		}
	}
}

int64_t CAudioFileReader::read (float* pInterleaved, int64_t nFrames, std::string& szError)
{
	// A reader that was never opened reports the end of the data rather than an error.
	if (!m_pFile || !m_pFile->pFile)
		return 0;
	if (nFrames > m_pFile->nFramesLeft)
		nFrames = m_pFile->nFramesLeft;
	const int nBytes = m_pFile->nBitsPerSample / 8;
	const int64_t nSamples = nFrames * m_nChannels;
	std::vector<unsigned char> raw (static_cast<size_t> (nSamples * nBytes));
	const size_t nRead = std::fread (raw.data (), 1, raw.size (), m_pFile->pFile);
	// A short read without a stream error is treated as the end, and only whole frames are
	// converted and counted.
	if (nRead < raw.size () && std::ferror (m_pFile->pFile))
	{
		szError = "cannot read input '" + m_szPath + "': " + std::strerror (errno);
		return -1;
	}
	const int64_t nFramesRead = static_cast<int64_t> (nRead) / (int64_t (nBytes) * m_nChannels);
	for (int64_t i = 0; i < nFramesRead * m_nChannels; ++i)
	{
		const unsigned char* p = raw.data () + i * nBytes;
		float fValue = 0.0f;
		if (m_pFile->nFormat == kFormatFloat && nBytes == 4)
		{
			const uint32_t u = le32 (p);
			std::memcpy (&fValue, &u, 4);
		}
		else if (m_pFile->nFormat == kFormatFloat)
		{
			const uint64_t u = le32 (p) | uint64_t (le32 (p + 4)) << 32;
			double dValue = 0.0;
			std::memcpy (&dValue, &u, 8);
			fValue = static_cast<float> (dValue);
		}
		else if (nBytes == 1)
			fValue = (int (p[0]) - 128) / 128.0f;
		else if (nBytes == 2)
			fValue = static_cast<int16_t> (le16 (p)) / 32768.0f;
		else if (nBytes == 3)
		{
			// 24-bit samples are placed in the top three bytes of a 32-bit word so the sign lands
			// in bit 31, then scaled by 2^31 like 32-bit PCM. 8-bit data is unsigned around 128,
			// and 16-bit data is signed, so 0x8000 gives -1.0.
			const uint32_t u = uint32_t (p[0]) << 8 | uint32_t (p[1]) << 16 | uint32_t (p[2]) << 24;
			fValue = static_cast<float> (static_cast<int32_t> (u) / 2147483648.0);
		}
		else
			fValue = static_cast<float> (static_cast<int32_t> (le32 (p)) / 2147483648.0);
		pInterleaved[i] = fValue;
	}
	m_pFile->nFramesLeft -= nFramesRead;
	return nFramesRead;
}

// ------------------------------------------------------------------------------------------

CAudioFileWriter::~CAudioFileWriter ()
{
	discard ();
}

// Returns a nonzero format code only for a .wav path. For anything else it returns 0 with szError
// set, which open treats as failure.
int CAudioFileWriter::formatFor (const std::string& szPath, std::string& szError)
{
	if (lowerExtension (szPath) == "wav")
		return kFormatFloat;
	szError = "unsupported output format '" + szPath + "' (this build writes .wav only)";
	return 0;
}

bool CAudioFileWriter::open (const std::string& szPath, int nChannels, int nSampleRate,
                             int64_t nExpectedFrames, std::string& szError)
{
	if (!formatFor (szPath, szError))
		return false;
	// Refuses up front when the expected float data would pass kWavLimit; stereo at 48 kHz, for
	// example, allows about 3.1 hours.
	if (nExpectedFrames * nChannels * 4 > kWavLimit)
	{
		szError = "cannot write '" + szPath + "': beyond the 4 GB a WAV file can hold";
		return false;
	}
	m_szTarget = szPath;
	// Writes go to the path plus .part, and the target is only replaced in commit. The interrupt
	// handler is told the temporary name at once.
	m_szTemp = szPath + ".part";
	std::FILE* pFile = host::openFile (m_szTemp, "wb");
	if (!pFile)
	{
		szError = "cannot write '" + szPath + "': " + std::strerror (errno);
		m_szTemp.clear ();
		return false;
	}
	rememberTemp (m_szTemp);
	m_pFile = new CWavFile;
	m_pFile->pFile = pFile;
	m_pFile->nChannels = nChannels;
	m_pFile->nFormat = kFormatFloat;
	m_pFile->nBitsPerSample = 32;

	// RIFF header, format chunk (IEEE float), data chunk; the sizes are set by commit().
	unsigned char acHeader[44] = {};
	std::memcpy (acHeader, "RIFF", 4);
	std::memcpy (acHeader + 8, "WAVEfmt ", 8);
	// Header layout: fmt size 16, then format, channels, rate, byte rate (rate * channels * 4),
	// block align (channels * 4) and 32 bits. The RIFF size at offset 4 and the data size at
	// offset 40 stay zero until commit.
	put32 (acHeader + 16, 16);
	put16 (acHeader + 20, kFormatFloat);
	put16 (acHeader + 22, static_cast<uint16_t> (nChannels));
	put32 (acHeader + 24, static_cast<uint32_t> (nSampleRate));
	put32 (acHeader + 28, static_cast<uint32_t> (nSampleRate * nChannels * 4));
	put16 (acHeader + 32, static_cast<uint16_t> (nChannels * 4));
	put16 (acHeader + 34, 32);
	std::memcpy (acHeader + 36, "data", 4);
	if (std::fwrite (acHeader, 1, sizeof acHeader, pFile) != sizeof acHeader)
	{
		szError = "cannot write '" + szPath + "': " + std::strerror (errno);
		discard ();
		return false;
	}
	return true;
}

bool CAudioFileWriter::write (const float* pInterleaved, int64_t nFrames, std::string& szError)
{
	if (!m_pFile)
	{
		szError = "cannot write '" + m_szTarget + "': the file is not open";
		return false;
	}
	const int64_t nSamples = nFrames * m_pFile->nChannels;
	// The limit counts what is already written plus this block, so a render whose tail outgrows
	// the estimate still stops before the 32-bit sizes overflow.
	if ((m_pFile->nFramesWritten + nFrames) * m_pFile->nChannels * 4 > kWavLimit)
	{
		szError = "cannot write '" + m_szTarget + "': beyond the 4 GB a WAV file can hold";
		return false;
	}
	std::vector<unsigned char> raw (static_cast<size_t> (nSamples * 4));
	// Copying each float's bits into a uint32 and storing them with put32 writes little-endian
	// samples on any host.
	for (int64_t i = 0; i < nSamples; ++i)
	{
		uint32_t u = 0;
		std::memcpy (&u, pInterleaved + i, 4);
		put32 (raw.data () + i * 4, u);
	}
	if (std::fwrite (raw.data (), 1, raw.size (), m_pFile->pFile) != raw.size ())
	{
		szError = "cannot write '" + m_szTarget + "': " + std::strerror (errno);
		return false;
	}
	m_pFile->nFramesWritten += nFrames;
	return true;
}

bool CAudioFileWriter::commit (std::string& szError)
{
	if (!m_pFile)
	{
		szError = "cannot write '" + m_szTarget + "': the file is not open";
		return false;
	}
	// Example: 1000 stereo frames give 8000 data bytes, a data size of 8000 and a RIFF size of
	// 8036, which is the file length minus its first 8 bytes.
	const uint32_t uData = static_cast<uint32_t> (m_pFile->nFramesWritten * m_pFile->nChannels * 4);
	unsigned char acSize[4];
	bool bOk = true;
	put32 (acSize, 36 + uData);
	bOk = bOk && std::fseek (m_pFile->pFile, 4, SEEK_SET) == 0 && std::fwrite (acSize, 1, 4, m_pFile->pFile) == 4;
	put32 (acSize, uData);
	bOk = bOk && std::fseek (m_pFile->pFile, 40, SEEK_SET) == 0 && std::fwrite (acSize, 1, 4, m_pFile->pFile) == 4;
	// fclose is evaluated first, so the file is closed even when patching the sizes failed.
	bOk = std::fclose (m_pFile->pFile) == 0 && bOk;
	m_pFile->pFile = nullptr;
	delete m_pFile;
	m_pFile = nullptr;
	// On failure discard deletes the .part, since m_szTemp is still set. On success m_szTemp is
	// cleared, so the destructor's discard leaves the new target alone.
	if (!bOk || !host::replaceFile (m_szTemp, m_szTarget))
	{
		szError = "cannot write '" + m_szTarget + "': " + std::strerror (errno);
		discard ();
		return false;
	}
	m_szTemp.clear ();
	rememberTemp ("");
	return true;
}

// Closes and frees any open file and deletes the temporary; calling it again does nothing, which
// the destructor relies on after commit.
void CAudioFileWriter::discard ()
{
	if (m_pFile)
	{
		if (m_pFile->pFile)
			std::fclose (m_pFile->pFile);
		delete m_pFile;
		m_pFile = nullptr;
	}
	if (!m_szTemp.empty ())
	{
		rememberTemp ("");
		host::removeFile (m_szTemp);
		m_szTemp.clear ();
	}
}

} // namespace render
} // namespace korvessa
