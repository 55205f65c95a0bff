#define N 3
#if defined(N) && N > 2
float4 colours[N] = { 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1 };
#elif 0
int never;
#else
int other;
#endif
row_major float4x3 bones[2] : BONES;
vector<float, 2> uv = float2(0.5, -0.25);
matrix<float, 3, 3> basis;
string name = "text";
technique { pass { } }
