#pragma once
// libjpeg reports a fatal error through a callback that must not return: it jumps back to the
// setjmp of the call in progress, keeping the library's message for the caller. Shared by the
// decoder and the encoder, which live in different libraries.
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include <jpeglib.h>

#include <csetjmp>

namespace lumi::codecs {

struct TJpegErrors {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

inline void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TJpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

// Warnings about damaged data are not errors: the picture decodes as far as it goes.
inline void JpegSilence(j_common_ptr, int) {}

// The error manager for a compress or decompress struct: fatal errors jump to `err.jump`.
inline jpeg_error_mgr* InstallJpegErrors(TJpegErrors& err) {
  jpeg_error_mgr* mgr = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  return mgr;
}

}  // namespace lumi::codecs
