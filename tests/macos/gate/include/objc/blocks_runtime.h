// GNUstep's headers ask for libobjc2's blocks header when blocks are on; the gate
// only checks syntax and types, and nothing it checks calls the blocks runtime.
#pragma once
