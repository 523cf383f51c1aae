/* See iconv.h. Each character goes through one Unicode code point: read
 * from the source encoding, written to the target one. */
#include "iconv.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#ifndef EILSEQ
#define EILSEQ 42
#endif

/* K_UTF16 and K_UTF32 settle their byte order at a byte-order mark. The LE and BE kinds have a
   fixed order and pass a mark through as an ordinary character. */
enum kind { K_UTF8, K_UTF16, K_UTF16LE, K_UTF16BE, K_UTF32, K_UTF32LE, K_UTF32BE, K_ASCII, K_LATIN1, K_CODEPAGE };

/* One end of a conversion. The fields up to windows_ansi are fixed when the converter is opened;
   big_endian and bom_done change while it runs and matter only for K_UTF16 and K_UTF32. */
struct side {
  enum kind kind;
  UINT codepage;
  int windows_ansi; /* a Windows-125x page: its C1 gaps are undefined, not controls */
  int big_endian;   /* byte order chosen for UTF-16/UTF-32 with a byte-order mark */
  int bom_done;
};

struct converter {
  struct side from, to;
};

struct alias {
  const char *name;
  enum kind kind;
  UINT codepage;
};

/* Names are stored as normalise leaves them, upper case without punctuation; an entry written
   "UTF-8" would never match. The last column counts only for K_CODEPAGE. */
static const struct alias kAliases[] = {
    {"UTF8", K_UTF8, 0},        {"UTF16", K_UTF16, 0},       {"UTF16LE", K_UTF16LE, 0},
    {"UTF16BE", K_UTF16BE, 0},  {"UCS2", K_UTF16BE, 0},      {"UCS2LE", K_UTF16LE, 0},
    {"UCS2BE", K_UTF16BE, 0},   {"WCHART", K_UTF16LE, 0},    {"UTF32", K_UTF32, 0},
    {"UTF32LE", K_UTF32LE, 0},  {"UTF32BE", K_UTF32BE, 0},   {"UCS4", K_UTF32BE, 0},
    {"UCS4LE", K_UTF32LE, 0},   {"UCS4BE", K_UTF32BE, 0},    {"ASCII", K_ASCII, 0},
    {"USASCII", K_ASCII, 0},    {"ANSIX341968", K_ASCII, 0}, {"LATIN1", K_LATIN1, 0},
    {"ISO88591", K_LATIN1, 0},  {"SJIS", K_CODEPAGE, 932},   {"SHIFTJIS", K_CODEPAGE, 932},
    {"MSKANJI", K_CODEPAGE, 932}, {"BIG5", K_CODEPAGE, 950}, {"GB2312", K_CODEPAGE, 936},
    {"GBK", K_CODEPAGE, 936},   {"EUCKR", K_CODEPAGE, 949},  {"EUCJP", K_CODEPAGE, 20932},
    {"KOI8R", K_CODEPAGE, 20866}, {"KOI8U", K_CODEPAGE, 21866},
};

/* ISO-8859 parts that Windows has as code pages 2859x / 2860x. */
static UINT iso8859_codepage(int part) {
  /* Part 5 gives 28595. Part 1 never needs this table, as the alias list already maps it to
     K_LATIN1. */
  if (part >= 2 && part <= 9) return 28590 + part;
  if (part == 13) return 28603;
  if (part == 15) return 28605;
  return 0;
}

/* "ISO_8859-5//TRANSLIT" -> "ISO88595": upper case, letters and digits only,
 * without any "//" suffix. */
static void normalise(const char *name, char *out, size_t size) {
  /* The bound n + 1 < size keeps one byte for the terminator, so a long name is cut short and does
     not overflow. Dropping the suffix means "//TRANSLIT" and "//IGNORE" have no effect: a
     character the target lacks still stops the conversion. */
  size_t n = 0;
  for (const char *p = name; *p != '\0' && n + 1 < size; ++p) {
    if (p[0] == '/' && p[1] == '/') break;
    char c = *p;
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out[n++] = c;
  }
  out[n] = '\0';
}

/* Fills one side from an encoding name and returns 0 when the name is unknown or Windows lacks its
   code page. Aliases are tried first, then the numbered families: "ISO-8859-15" becomes
   "ISO885915", whose tail 15 gives page 28605, and "windows-1252" gives 1252. */
static int parse_side(const char *name, struct side *s) {
  char key[64];
  normalise(name, key, sizeof key);
  /* Clearing the side also sets the starting state: no mark handled yet and little-endian order,
     which a K_UTF16 or K_UTF32 target then keeps. */
  memset(s, 0, sizeof *s);
  for (size_t i = 0; i < sizeof kAliases / sizeof kAliases[0]; ++i) {
    if (strcmp(key, kAliases[i].name) == 0) {
      s->kind = kAliases[i].kind;
      s->codepage = kAliases[i].codepage;
      return s->kind != K_CODEPAGE || IsValidCodePage(s->codepage);
    }
  }
  UINT cp = 0;
  if (strncmp(key, "ISO8859", 7) == 0 && key[7] != '\0') {
    cp = iso8859_codepage(atoi(key + 7));
  } else if (strncmp(key, "WINDOWS", 7) == 0 && key[7] != '\0') {
    cp = (UINT)atoi(key + 7);
  } else if (strncmp(key, "CP", 2) == 0 && key[2] >= '0' && key[2] <= '9') {
    cp = (UINT)atoi(key + 2);
  }
  /* A cp of 0 means that no family matched or the number was unusable. UTF-8 is taken only through
     its alias, so that it runs through the strict decoder below and not through a code page. */
  if (cp == 0 || cp == CP_UTF8 || !IsValidCodePage(cp)) return 0;
  s->kind = K_CODEPAGE;
  s->codepage = cp;
  s->windows_ansi = cp >= 1250 && cp <= 1258;
  return 1;
}

/* Both names are parsed into a local converter before anything is allocated, so a bad name has
   nothing to free. The caller owns the returned handle and gives it back to iconv_close. */
iconv_t iconv_open(const char *tocode, const char *fromcode) {
  struct converter c;
  if (tocode == NULL || fromcode == NULL || !parse_side(tocode, &c.to) || !parse_side(fromcode, &c.from)) {
    errno = EINVAL;
    return (iconv_t)-1;
  }
  struct converter *cd = malloc(sizeof c);
  if (cd == NULL) {
    errno = ENOMEM;
    return (iconv_t)-1;
  }
  *cd = c;
  return cd;
}

int iconv_close(iconv_t cd) {
  if (cd == NULL || cd == (iconv_t)-1) {
    errno = EBADF;
    return -1;
  }
  free(cd);
  return 0;
}

static uint32_t read16(const unsigned char *p, int big_endian) {
  return big_endian ? (uint32_t)(p[0] << 8 | p[1]) : (uint32_t)(p[1] << 8 | p[0]);
}

/* The casts to uint32_t come before the shifts because a byte of 0x80 or more shifted left by 24
   would not fit a signed int. */
static uint32_t read32(const unsigned char *p, int big_endian) {
  return big_endian ? ((uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3])
                    : ((uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]);
}

static int is_surrogate(uint32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

/* Code points a Windows page gives for bytes it leaves undefined: C1
 * controls in the Windows-125x pages, private-use points in others. */
static int undefined_in_page(const struct side *s, uint32_t cp) {
  /* The private-use test applies to every code page, the C1 test only to the Windows-125x ones.
     Both decode and encode ask this, so a gap is refused in either direction. */
  return (s->windows_ansi && cp >= 0x80 && cp <= 0x9F) || (cp >= 0xE000 && cp <= 0xF8FF);
}

/* Reads one character: its code point and length, 0 when the input ends
 * inside it (EINVAL), -1 when it is not a character of the encoding. */
static int decode(struct side *s, const unsigned char *p, size_t n, uint32_t *cp) {
  switch (s->kind) {
    case K_UTF8: {
      unsigned char b = p[0];
      int len;
      uint32_t min;
      /* The lead byte gives the length, the first bits and the smallest code point that needs that
         length. E2 82 AC starts with 2, then becomes 0x82 and finally 0x20AC. */
      if (b < 0x80) {
        *cp = b;
        return 1;
      } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, min = 0x80, *cp = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, min = 0x800, *cp = b & 0x0F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, min = 0x10000, *cp = b & 0x07;
      } else {
        /* Bytes 80 to BF only continue a character, C0 and C1 could only start overlong forms, and
           F5 to FF would pass 0x10FFFF. */
        return -1;
      }
      for (int i = 1; i < len; ++i) {
        /* The bytes present are checked before the end is reported, so a wrong byte in a cut-off
           sequence gives -1 and not a request for more input. */
        if ((size_t)i >= n) return 0;
        if ((p[i] & 0xC0) != 0x80) return -1;
        *cp = *cp << 6 | (p[i] & 0x3F);
      }
      /* The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800. */
      if (*cp < min || *cp > 0x10FFFF || is_surrogate(*cp)) return -1;
      return len;
    }
    case K_UTF16:
    case K_UTF16LE:
    case K_UTF16BE: {
      if (n < 2) return 0;
      int big = s->kind == K_UTF16BE || (s->kind == K_UTF16 && s->big_endian);
      uint32_t hi = read16(p, big);
      /* A low surrogate cannot come first; a high one needs the next unit. D83D DE00 gives 0x10000
         + (0x3D << 10) + 0x200 = 0x1F600. */
      if (hi >= 0xDC00 && hi <= 0xDFFF) return -1;
      if (hi < 0xD800 || hi > 0xDBFF) {
        *cp = hi;
        return 2;
      }
      if (n < 4) return 0;
      uint32_t lo = read16(p + 2, big);
      if (lo < 0xDC00 || lo > 0xDFFF) return -1;
      *cp = 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
      return 4;
    }
    case K_UTF32:
    case K_UTF32LE:
    case K_UTF32BE:
      if (n < 4) return 0;
      *cp = read32(p, s->kind == K_UTF32BE || (s->kind == K_UTF32 && s->big_endian));
      return *cp > 0x10FFFF || is_surrogate(*cp) ? -1 : 4;
    case K_ASCII:
      *cp = p[0];
      return p[0] < 0x80 ? 1 : -1;
    case K_LATIN1:
      *cp = p[0];
      return 1;
    case K_CODEPAGE: {
      /* A lead byte of a double-byte page takes the next byte with it; if that byte has not
         arrived, the character counts as incomplete. */
      int len = IsDBCSLeadByteEx(s->codepage, p[0]) ? 2 : 1;
      if ((size_t)len > n) return 0;
      WCHAR w[2];
      int wn = MultiByteToWideChar(s->codepage, MB_ERR_INVALID_CHARS, (LPCCH)p, len, w, 2);
      /* One character may come back as one UTF-16 unit or as a surrogate pair. A lone surrogate,
         or two units that are no pair, is refused. */
      if (wn == 1 && !is_surrogate(w[0])) {
        *cp = w[0];
      } else if (wn == 2 && w[0] >= 0xD800 && w[0] <= 0xDBFF && w[1] >= 0xDC00 && w[1] <= 0xDFFF) {
        *cp = 0x10000 + (((uint32_t)w[0] - 0xD800) << 10) + ((uint32_t)w[1] - 0xDC00);
      } else {
        return -1;
      }
      if (p[0] >= 0x80 && undefined_in_page(s, *cp)) return -1;
      return len;
    }
  }
  return -1;
}

static void write16(unsigned char *p, uint32_t v, int big_endian) {
  p[big_endian ? 0 : 1] = (unsigned char)(v >> 8);
  p[big_endian ? 1 : 0] = (unsigned char)v;
}

static void write32(unsigned char *p, uint32_t v, int big_endian) {
  /* Big-endian puts the top byte at index 0, little-endian at index 3. */
  for (int i = 0; i < 4; ++i) p[big_endian ? i : 3 - i] = (unsigned char)(v >> (24 - 8 * i));
}

/* Writes one code point into out (room for 8 bytes): its length, or -1 when
 * the encoding has no such character. */
static int encode(const struct side *s, uint32_t cp, unsigned char *out) {
  switch (s->kind) {
    case K_UTF8:
      if (cp < 0x80) {
        out[0] = (unsigned char)cp;
        return 1;
      } else if (cp < 0x800) {
        out[0] = (unsigned char)(0xC0 | cp >> 6);
        out[1] = (unsigned char)(0x80 | (cp & 0x3F));
        return 2;
      } else if (cp < 0x10000) {
        out[0] = (unsigned char)(0xE0 | cp >> 12);
        out[1] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (unsigned char)(0x80 | (cp & 0x3F));
        return 3;
      }
      out[0] = (unsigned char)(0xF0 | cp >> 18);
      out[1] = (unsigned char)(0x80 | ((cp >> 12) & 0x3F));
      out[2] = (unsigned char)(0x80 | ((cp >> 6) & 0x3F));
      out[3] = (unsigned char)(0x80 | (cp & 0x3F));
      return 4;
    case K_UTF16:
    case K_UTF16LE:
    case K_UTF16BE: {
      int big = s->kind == K_UTF16BE || (s->kind == K_UTF16 && s->big_endian);
      if (cp < 0x10000) {
        write16(out, cp, big);
        return 2;
      }
      /* The reverse of the pairing in decode: 0x1F600 less 0x10000 is 0xF600, which splits into
         0x3D and 0x200 and gives D83D DE00. */
      write16(out, 0xD800 + ((cp - 0x10000) >> 10), big);
      write16(out + 2, 0xDC00 + ((cp - 0x10000) & 0x3FF), big);
      return 4;
    }
    case K_UTF32:
    case K_UTF32LE:
    case K_UTF32BE:
      write32(out, cp, s->kind == K_UTF32BE || (s->kind == K_UTF32 && s->big_endian));
      return 4;
    case K_ASCII:
    case K_LATIN1:
      if (cp >= (s->kind == K_ASCII ? 0x80u : 0x100u)) return -1;
      out[0] = (unsigned char)cp;
      return 1;
    case K_CODEPAGE: {
      if (cp >= 0x80 && undefined_in_page(s, cp)) return -1;
      WCHAR w[2];
      int wn = 1;
      if (cp < 0x10000) {
        w[0] = (WCHAR)cp;
      } else {
        w[0] = (WCHAR)(0xD800 + ((cp - 0x10000) >> 10));
        w[1] = (WCHAR)(0xDC00 + ((cp - 0x10000) & 0x3FF));
        wn = 2;
      }
      BOOL defaulted = FALSE;
      /* WC_NO_BEST_FIT_CHARS stops Windows from quietly writing a similar-looking character, and
         defaulted tells when its replacement character was used. Either way the caller sees -1 and
         no altered text. */
      int n = WideCharToMultiByte(s->codepage, WC_NO_BEST_FIT_CHARS, w, wn, (LPSTR)out, 8, NULL, &defaulted);
      return n <= 0 || defaulted ? -1 : n;
    }
  }
  return -1;
}

static int has_bom(enum kind k) { return k == K_UTF16 || k == K_UTF32; }

/* Converts as many whole characters as fit and moves the caller's pointers and counts past them.
   On an error they stop at the character that failed, so after E2BIG or EINVAL the caller can go
   on with more room or more input. Success returns 0, since nothing is ever replaced by a
   substitute. */
size_t iconv(iconv_t handle, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft) {
  struct converter *cd = handle;
  if (cd == NULL || cd == (iconv_t)-1) {
    errno = EBADF;
    return (size_t)-1;
  }
  if (inbuf == NULL || *inbuf == NULL) {
    /* Back to the initial state: a new byte-order mark is read and written. */
    cd->from.bom_done = 0;
    cd->to.bom_done = 0;
    return 0;
  }
  const unsigned char *in = (const unsigned char *)*inbuf;
  size_t in_left = *inbytesleft;
  unsigned char *out = outbuf != NULL ? (unsigned char *)*outbuf : NULL;
  size_t out_left = outbytesleft != NULL ? *outbytesleft : 0;
  int err = 0;

  if (has_bom(cd->from.kind) && !cd->from.bom_done) {
    /* Without a mark the byte order is big-endian, as the Unicode standard says. */
    size_t width = cd->from.kind == K_UTF16 ? 2 : 4;
    /* With fewer bytes than a mark needs, nothing is decided; decode then reports EINVAL and the
       check runs again on the next call. */
    if (in_left >= width) {
      uint32_t le = width == 2 ? read16(in, 0) : read32(in, 0);
      uint32_t be = width == 2 ? read16(in, 1) : read32(in, 1);
      /* FF FE read little-endian is 0xFEFF, so the order becomes little-endian and the mark is
         skipped. FE FF is skipped too but leaves big-endian, and other bytes stay in the input as
         text. */
      cd->from.big_endian = le != 0xFEFF;
      if (le == 0xFEFF || be == 0xFEFF) in += width, in_left -= width;
      cd->from.bom_done = 1;
    }
  }
  while (in_left > 0) {
    uint32_t cp;
    int used = decode(&cd->from, in, in_left, &cp);
    if (used <= 0) {
      err = used == 0 ? EINVAL : EILSEQ;
      break;
    }
    /* Room for a mark of up to 4 bytes and the 8 bytes encode may write. */
    unsigned char bytes[12];
    int len = 0;
    if (has_bom(cd->to.kind) && !cd->to.bom_done) {
      /* Written little-endian after its mark, as the system's own order. */
      len = encode(&cd->to, 0xFEFF, bytes);
    }
    int n = encode(&cd->to, cp, bytes + len);
    if (n < 0) {
      err = EILSEQ;
      break;
    }
    len += n;
    /* The mark and its character are written together or not at all, so a full buffer never leaves
       part of a character behind. */
    if (out == NULL || (size_t)len > out_left) {
      err = E2BIG;
      break;
    }
    memcpy(out, bytes, (size_t)len);
    out += len, out_left -= (size_t)len;
    in += used, in_left -= (size_t)used;
    /* Set only after the copy: when E2BIG stops the first character, the next call still writes
       the mark. Empty input therefore produces no mark. */
    cd->to.bom_done = 1;
  }
  *inbuf = (char *)in;
  *inbytesleft = in_left;
  if (outbuf != NULL) *outbuf = (char *)out;
  if (outbytesleft != NULL) *outbytesleft = out_left;
  if (err != 0) {
    errno = err;
    return (size_t)-1;
  }
  return 0;
}
