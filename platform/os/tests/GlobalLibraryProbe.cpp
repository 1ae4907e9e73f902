// A library the loader's test opens from the bundle folder; nothing links it.
extern "C" __attribute__((visibility("default"))) int tolvana_global_probe_answer()
{
    return 42;
}
