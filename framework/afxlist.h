// Doubly linked lists of pointers: CPtrList, CObList and CTypedPtrList. A POSITION is a node,
// so it stays valid until that node itself is removed. Nodes come from blocks the list owns, each
// twice the last up to kMaxBlock nodes; removed nodes are reused, and the blocks are freed when
// the list becomes empty. Every link, unlink and SetAt gives the list a new change stamp, so that
// an index kept beside a list knows when it is stale.
#pragma once
#include "afxobject.h"
#include "afxexcept.h"

struct AfxListPosition;
typedef AfxListPosition* POSITION;

// A stamp no list had before (of the user-interface thread's lists).
inline DWORD AfxNewListStamp()
{
    static DWORD s_nLast = 0;
    return ++s_nLast;
}

template <class TYPE>
class CPointerList : public CObject
{
    struct Node {
        Node* pNext;
        Node* pPrev;
        TYPE data;
    };

    static const int kMaxBlock = 4096;

public:
    // nBlockSize: the nodes of the first block.
    explicit CPointerList(int nBlockSize = 10)
        : m_pHead(NULL), m_pTail(NULL), m_nCount(0), m_pFree(NULL), m_pBlocks(NULL),
          m_nFirstBlock(nBlockSize < 1 ? 1 : nBlockSize > kMaxBlock ? kMaxBlock : nBlockSize),
          m_nNextBlock(m_nFirstBlock), m_nStamp(AfxNewListStamp())
    {
    }
    ~CPointerList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    // New with every change of the elements or their order; never that of another list.
    DWORD GetChangeStamp() const { return m_nStamp; }

    // The head and tail accessors raise CNotSupportedException on an empty list.
    TYPE& GetHead() { return NonEmpty(m_pHead)->data; }
    TYPE GetHead() const { return NonEmpty(m_pHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pTail)->data; }
    TYPE GetTail() const { return NonEmpty(m_pTail)->data; }

    TYPE RemoveHead()
    {
        Node* p = NonEmpty(m_pHead);
        TYPE data = p->data;
        Unlink(p);
        return data;
    }
    TYPE RemoveTail()
    {
        Node* p = NonEmpty(m_pTail);
        TYPE data = p->data;
        Unlink(p);
        return data;
    }

    POSITION AddHead(TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
    POSITION AddTail(TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
    void RemoveAll()
    {
        while (m_pBlocks != NULL) {
            Node* pNext = m_pBlocks->pNext;
            delete[] m_pBlocks;
            m_pBlocks = pNext;
        }
        m_pHead = m_pTail = m_pFree = NULL;
        m_nCount = 0;
        m_nNextBlock = m_nFirstBlock;
        m_nStamp = AfxNewListStamp();
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pTail; }
    TYPE& GetNext(POSITION& rPosition)
    {
        Node* p = At(rPosition);
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    TYPE GetNext(POSITION& rPosition) const
    {
        Node* p = At(rPosition);
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        Node* p = At(rPosition);
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }
    TYPE GetPrev(POSITION& rPosition) const
    {
        Node* p = At(rPosition);
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }

    TYPE& GetAt(POSITION position) { return At(position)->data; }
    TYPE GetAt(POSITION position) const { return At(position)->data; }
    void SetAt(POSITION pos, TYPE newElement)
    {
        At(pos)->data = newElement;
        m_nStamp = AfxNewListStamp();
    }
    void RemoveAt(POSITION position) { Unlink(At(position)); }

    // With a NULL position the element goes to the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, TYPE newElement)
    {
        Node* pNext = position ? At(position) : m_pHead;
        Node* pNew = NewNode(pNext, pNext ? pNext->pPrev : m_pTail, newElement);
        Link(pNew);
        return (POSITION)pNew;
    }
    POSITION InsertAfter(POSITION position, TYPE newElement)
    {
        Node* pPrev = position ? At(position) : m_pTail;
        Node* pNew = NewNode(pPrev ? pPrev->pNext : NULL, pPrev, newElement);
        Link(pNew);
        return (POSITION)pNew;
    }

    // The first node holding searchValue after startAfter (from the head when NULL), or NULL.
    POSITION Find(TYPE searchValue, POSITION startAfter = NULL) const
    {
        Node* p = startAfter ? At(startAfter)->pNext : m_pHead;
        for (; p != NULL; p = p->pNext)
            if (p->data == searchValue)
                return (POSITION)p;
        return NULL;
    }
    // The node at a zero-based index, or NULL when the index is out of range.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return NULL;
        Node* p = m_pHead;
        while (nIndex-- > 0)
            p = p->pNext;
        return (POSITION)p;
    }

private:
    static Node* At(POSITION position)
    {
        if (position == NULL)
            AfxThrowNotSupportedException();
        return (Node*)position;
    }
    static Node* NonEmpty(Node* p)
    {
        if (p == NULL)
            AfxThrowNotSupportedException();
        return p;
    }
    // A free node holding the values; a new block when none is left. The first node of a block
    // links the blocks.
    Node* NewNode(Node* pNext, Node* pPrev, TYPE data)
    {
        if (m_pFree == NULL) {
            const int n = m_nNextBlock;
            Node* pBlock = new Node[n + 1];
            pBlock->pNext = m_pBlocks;
            m_pBlocks = pBlock;
            for (int i = n; i >= 1; --i) {
                pBlock[i].pNext = m_pFree;
                m_pFree = &pBlock[i];
            }
            m_nNextBlock = n > kMaxBlock / 2 ? kMaxBlock : 2 * n;
        }
        Node* p = m_pFree;
        m_pFree = p->pNext;
        p->pNext = pNext;
        p->pPrev = pPrev;
        p->data = data;
        return p;
    }
    // Links a node whose pPrev and pNext are set to its neighbours.
    void Link(Node* p)
    {
        if (p->pPrev)
            p->pPrev->pNext = p;
        else
            m_pHead = p;
        if (p->pNext)
            p->pNext->pPrev = p;
        else
            m_pTail = p;
        ++m_nCount;
        m_nStamp = AfxNewListStamp();
    }
    void Unlink(Node* p)
    {
        if (p->pPrev)
            p->pPrev->pNext = p->pNext;
        else
            m_pHead = p->pNext;
        if (p->pNext)
            p->pNext->pPrev = p->pPrev;
        else
            m_pTail = p->pPrev;
        --m_nCount;
        m_nStamp = AfxNewListStamp();
        if (m_nCount == 0) {
            RemoveAll();
            return;
        }
        p->pNext = m_pFree;
        m_pFree = p;
    }

    Node* m_pHead;
    Node* m_pTail;
    int m_nCount;
    Node* m_pFree;      // removed nodes and those of the last block not used yet
    Node* m_pBlocks;    // the newest block; each block's first node links the one before
    int m_nFirstBlock;
    int m_nNextBlock;
    DWORD m_nStamp;
};

class CPtrList : public CPointerList<void*>
{
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CPointerList<void*>(nBlockSize) {}
};

class CObList : public CPointerList<CObject*>
{
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CPointerList<CObject*>(nBlockSize) {}
    // The count (WriteCount form) and each object, head first.
    void Serialize(CArchive& ar) override;
};

// A list of TYPE pointers over CPtrList or CObList; the accessors return TYPE.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS
{
public:
    explicit CTypedPtrList(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
    POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
};
