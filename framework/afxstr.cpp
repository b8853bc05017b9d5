// placeholder
int afx_placeholder;
