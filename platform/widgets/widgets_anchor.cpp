// Keeps the widgets library non-empty while it is being filled.
namespace platform {
int widgetsLibraryVersion() { return 1; }
} // namespace platform
