// The precompiled headers are compiled with this empty source.
