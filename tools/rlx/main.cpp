// quenrax-rlx (being built).
int main() { return 0; }
