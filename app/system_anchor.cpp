// Keeps the system library non-empty while its folders are being filled.
namespace rosterra {
int systemLibraryVersion() { return 1; }
} // namespace rosterra
