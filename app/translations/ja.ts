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
    <message>
        <source>当前耳机已删除</source>
        <translation>現在のヘッドフォンは削除済み</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>このヘッドフォンの記録はオフ</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>このコンピュータの記録を読み込めません</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>現在この記録を保存できません</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>記録中 · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>再生待ち · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>ヘッドフォン出力を待機中</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>記録はオフ</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>記録を一時停止中</translation>
    </message>
</context>
</TS>
