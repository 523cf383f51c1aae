/* Character-set conversion for Windows builds: the POSIX iconv interface over
 * the system's code-page calls (MultiByteToWideChar / WideCharToMultiByte),
 * plus the Unicode encodings done by hand. MinGW has no iconv of its own;
 * zbar (QR texts in ECI character sets), poppler-cpp and the terminal's own
 * code-page conversions are its users. */
#ifndef VEL_WIN_ICONV_H
#define VEL_WIN_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void *iconv_t;

/* Names are matched without regard to case; "//TRANSLIT" and "//IGNORE"
 * suffixes are accepted and ignored. An unknown name gives (iconv_t)-1 and
 * errno EINVAL. */
iconv_t iconv_open(const char *tocode, const char *fromcode);
/* Converts whole characters only: on EILSEQ (a character that cannot be read
 * or written), EINVAL (a sequence cut short at the end of the input) and
 * E2BIG (no room for the next character) the pointers stand just after the
 * last character converted. */
size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
