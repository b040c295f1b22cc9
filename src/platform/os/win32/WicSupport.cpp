/*
 * Sets up WIC and reads images and their metadata through it. A TWicSession holds COM and the
 * factory; OpenDecoder uses that factory to put a stream over the caller's bytes and a decoder
 * over the stream. The query functions then take single metadata items from a reader. Failures
 * come back as false or an empty result, not as exceptions.
 */
#include "platform/os/win32/WicSupport.hpp"

#include <propidl.h>

namespace lumi::wic {

TWicSession::TWicSession() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // S_FALSE, COM already started here in the same mode, is a success too and needs its own
  // CoUninitialize.
  Uninit = SUCCEEDED(hr);  // RPC_E_CHANGED_MODE: the thread already lives in another apartment
  CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                   reinterpret_cast<void**>(&FactoryPtr));
}

TWicSession::~TWicSession() {
  // Released by hand because members are destroyed after this body, when COM may already be shut
  // down.
  FactoryPtr.Reset();
  if (Uninit) CoUninitialize();
}

bool OpenDecoder(const TWicSession& s, const uint8_t* data, size_t size, TCom<IWICStream>& stream,
                 TCom<IWICBitmapDecoder>& decoder) {
  // The stream takes its length as a DWORD, so a larger size would be cut.
  if (!s.Ok() || !data || size == 0 || size > 0xFFFFFFFFu) return false;
  if (FAILED(s.Factory()->CreateStream(&stream))) return false;
  // WIC only reads the memory it is given.
  if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), DWORD(size)))) return false;
  return SUCCEEDED(
      s.Factory()->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad, &decoder));
}

bool QueryNumber(IWICMetadataQueryReader* reader, const wchar_t* path, uint32_t& value) {
  if (!reader) return false;
  PROPVARIANT v;
  PropVariantInit(&v);
  if (FAILED(reader->GetMetadataByName(path, &v))) return false;
  bool ok = true;
  switch (v.vt) {
    case VT_UI1: value = v.bVal; break;
    case VT_UI2: value = v.uiVal; break;
    case VT_UI4: value = v.ulVal; break;
    case VT_BOOL: value = v.boolVal ? 1 : 0; break;
    // Any other type leaves `value` as it was.
    default: ok = false;
  }
  PropVariantClear(&v);
  return ok;
}

std::string QueryBytes(IWICMetadataQueryReader* reader, const wchar_t* path) {
  std::string out;
  if (!reader) return out;
  PROPVARIANT v;
  PropVariantInit(&v);
  if (FAILED(reader->GetMetadataByName(path, &v))) return out;
  // Copied before PropVariantClear frees the vector; an item of another type gives an empty
  // result.
  if (v.vt == (VT_VECTOR | VT_UI1)) out.assign(reinterpret_cast<const char*>(v.caub.pElems), v.caub.cElems);
  PropVariantClear(&v);
  return out;
}

}  // namespace lumi::wic
