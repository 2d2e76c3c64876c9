#pragma once
// The exports of the signature-sheet plug-in Tablard, declared once for the
// library that defines them and for the program that loads it by path and
// looks them up by these names. Texts are zero-terminated, code page 1251,
// borrowed for the call. No export reports back or lets an exception out:
// whatever goes wrong is shown in the plug-in's own boxes.

#if defined(TABLARD_LIBRARY)
#define TABLARD_EXPORT __attribute__((visibility("default")))
#else
#define TABLARD_EXPORT
#endif

extern "C" {

// Opens the signature-sheet window on a working copy of the campaign's
// saved signer table; returns when the window is closed.
TABLARD_EXPORT void KandSignedList(const char* campaignFolder);

// Makes the signature-sheet spreadsheet. mode: 1 the signers who signed, 2
// those not yet included, 3 all (each shown in a sheet window); 4 the signers
// who signed, saved as the export file out\Kand_S.xls.
TABLARD_EXPORT void CreateExcelFile(const char* campaignFolder, int mode);

// Builds the territory and authority tables from an external database.
TABLARD_EXPORT void SpravCreate(const char* dataSource, const char* userId, const char* password);
}

namespace tablard {

// The library's file in the program's folder.
inline constexpr char kLibraryFile[] = "Tablard.so";

inline constexpr char kKandSignedList[] = "KandSignedList";
inline constexpr char kCreateExcelFile[] = "CreateExcelFile";
inline constexpr char kSpravCreate[] = "SpravCreate";

using KandSignedListProc = void (*)(const char*);
using CreateExcelFileProc = void (*)(const char*, int);
using SpravCreateProc = void (*)(const char*, const char*, const char*);

} // namespace tablard
