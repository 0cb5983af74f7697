// Descriptions read with XmlLite, the XML reader Windows carries (xmllite.dll, loaded when
// first needed).
#include "../../uixmlnode.h"

#include <windows.h>

#include <objbase.h>
#include <xmllite.h>

#include <cstring>
#include <vector>

namespace VSTGUI {

namespace {
using CreateXmlReaderFunction = HRESULT (WINAPI*) (REFIID, void**, IMalloc*);

// Loads xmllite.dll on the first call only and caches the CreateXmlReader entry point, or a null
// pointer when either cannot be found. Later calls return the cached value without trying again.
CreateXmlReaderFunction createXmlReader ()
{
	static CreateXmlReaderFunction create = [] () -> CreateXmlReaderFunction {
		HMODULE library = LoadLibraryW (L"xmllite.dll");
		return library ? reinterpret_cast<CreateXmlReaderFunction> (
		                     reinterpret_cast<void*> (GetProcAddress (library, "CreateXmlReader")))
		               : nullptr;
	}();
	return create;
}

// Converts length UTF-16 units, which need not be null-terminated, to UTF-8. The first call
// measures the size and the second fills the string.
std::string narrow (const WCHAR* text, UINT length)
{
	if (!text || length == 0)
		return {};
	int n = WideCharToMultiByte (CP_UTF8, 0, text, static_cast<int> (length), nullptr, 0, nullptr, nullptr);
	std::string s (static_cast<size_t> (n), '\0');
	WideCharToMultiByte (CP_UTF8, 0, text, static_cast<int> (length), &s[0], n, nullptr, nullptr);
	return s;
}

// {7279FC81-709D-4095-B63D-69FE4B0D9030}
const IID kIXmlReader = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

// Builds the tree with a stack of open elements. An element becomes the child of the stack's top,
// or the root when the stack is empty, and is pushed unless it is self-closing. An end element
// pops the stack. Text, comments and other node kinds are skipped.
bool readElements (IXmlReader* reader, size_t textSize, UIXmlNode& root)
{
	std::vector<UIXmlNode*> open; // the elements whose end is still to come
	bool haveRoot = false;
	XmlNodeType type;
	HRESULT hr;
	// Every node takes at least one byte of the text: more nodes than bytes means a reader
	// stuck at a cut-off end (Wine's repeats the last whitespace there).
	size_t budget = textSize + 16;
	while ((hr = reader->Read (&type)) == S_OK)
	{
		if (budget-- == 0)
			return false;
		if (type == XmlNodeType_Element)
		{
			UIXmlNode* node;
			if (open.empty ())
			{
				// A second top-level element fails the whole document.
				if (haveRoot)
					return false;
				haveRoot = true;
				node = &root;
			}
			else
			{
				open.back ()->children.emplace_back ();
				node = &open.back ()->children.back ();
			}
			const WCHAR* text = nullptr;
			UINT length = 0;
			reader->GetLocalName (&text, &length);
			node->name = narrow (text, length);
			bool empty = reader->IsEmptyElement ();
			// Attributes are stored under their local names, so any namespace prefix is dropped.
			for (HRESULT a = reader->MoveToFirstAttribute (); a == S_OK; a = reader->MoveToNextAttribute ())
			{
				const WCHAR* value = nullptr;
				UINT valueLength = 0;
				reader->GetLocalName (&text, &length);
				reader->GetValue (&value, &valueLength);
				node->attributes.emplace_back (narrow (text, length), narrow (value, valueLength));
			}
			if (!empty)
				open.push_back (node);
		}
		else if (type == XmlNodeType_EndElement)
		{
			if (open.empty ())
				return false;
			open.pop_back ();
		}
	}
	// Read returns S_FALSE at the end of input and an error otherwise. Success also needs a root
	// and every element closed: for example "<a><b/>" ends with a still open and fails.
	return hr == S_FALSE && haveRoot && open.empty ();
}
} // namespace

bool readXmlDocument (const std::string& text, UIXmlNode& root)
{
	CreateXmlReaderFunction create = createXmlReader ();
	if (!create || text.empty ())
		return false;
	// CreateStreamOnHGlobal is given movable memory with TRUE, so the stream frees it on its last
	// Release. GlobalFree is needed only when no stream was made.
	HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, text.size ());
	if (!memory)
		return false;
	std::memcpy (GlobalLock (memory), text.data (), text.size ());
	GlobalUnlock (memory);
	IStream* stream = nullptr;
	if (CreateStreamOnHGlobal (memory, TRUE, &stream) != S_OK)
	{
		GlobalFree (memory);
		return false;
	}
	IXmlReader* reader = nullptr;
	bool ok = false;
	if (create (kIXmlReader, reinterpret_cast<void**> (&reader), nullptr) == S_OK && reader)
	{
		// With DTD processing prohibited, a document carrying a DTD fails to read instead of
		// having its declarations applied.
		reader->SetProperty (XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
		if (reader->SetInput (stream) == S_OK)
		{
			// Parsing into a fresh node means root is replaced only when the whole document
			// succeeded; on failure it keeps its old content.
			UIXmlNode parsed;
			ok = readElements (reader, text.size (), parsed);
			if (ok)
				root = std::move (parsed);
		}
		reader->Release ();
	}
	stream->Release ();
	return ok;
}

} // namespace VSTGUI
