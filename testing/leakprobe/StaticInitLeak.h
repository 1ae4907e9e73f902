#pragma once

// Drops the only pointer to the block the library's static initializer made.
[[gnu::visibility("default")]] void forgetStaticInitializerBlock();
