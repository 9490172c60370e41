<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>システムに従う</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>1分未満</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線ヘッドフォン</translation>
    </message>
</context>
</TS>
