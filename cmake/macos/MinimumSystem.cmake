# The oldest macOS the app runs on. iPhone Mirroring, which the app exists to type into,
# needs macOS 15, so an older system could run the app but never use it.
set(VANTORIA_MACOS_MINIMUM 15.0)
