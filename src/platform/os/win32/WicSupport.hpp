#pragma once
// What the WIC decoders and encoders share: COM started on the calling thread for as long as the
// object lives, the imaging factory, and a stream over bytes in memory.
#include <wincodec.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumi::wic {

// A COM pointer released when it goes.
template <class T>
class TCom {
 public:
  TCom() = default;
  ~TCom() { Reset(); }
  TCom(const TCom&) = delete;
  TCom& operator=(const TCom&) = delete;
  T** operator&() {
    Reset();
    return &P;
  }
  T* operator->() const { return P; }
  T* Get() const { return P; }
  explicit operator bool() const { return P != nullptr; }
  void Reset() {
    if (P) P->Release();
    P = nullptr;
  }

 private:
  T* P = nullptr;
};

// COM on this thread (any apartment it already has is kept) and the WIC factory.
class TWicSession {
 public:
  TWicSession();
  ~TWicSession();
  TWicSession(const TWicSession&) = delete;
  TWicSession& operator=(const TWicSession&) = delete;
  IWICImagingFactory* Factory() const { return FactoryPtr.Get(); }
  bool Ok() const { return bool(FactoryPtr); }

 private:
  bool Uninit = false;
  TCom<IWICImagingFactory> FactoryPtr;
};

// A decoder over `size` bytes at `data` (not copied; they must outlive the decoder). Null when
// WIC knows no codec for them.
bool OpenDecoder(const TWicSession& s, const uint8_t* data, size_t size, TCom<IWICStream>& stream,
                 TCom<IWICBitmapDecoder>& decoder);

// A metadata value by query path, as an unsigned number; false when the item is missing.
bool QueryNumber(IWICMetadataQueryReader* reader, const wchar_t* path, uint32_t& value);
// A byte vector item; empty when missing.
std::string QueryBytes(IWICMetadataQueryReader* reader, const wchar_t* path);

}  // namespace lumi::wic
