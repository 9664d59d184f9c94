// Benchmarks live in the other files of this folder; benchmark_main supplies main().
