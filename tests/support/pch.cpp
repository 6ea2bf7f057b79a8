// The tests' precompiled headers are made from this file; it holds nothing.
