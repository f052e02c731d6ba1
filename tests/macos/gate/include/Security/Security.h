// The gate force-includes AppleDeclarations.h, which restates what the Mac layer
// uses from this framework.
#pragma once
