// The owner of the test programs' precompiled headers (GoogleTest and the standard
// library); it compiles to nothing else.
